#pragma once
// Print previews open large enough to read a page: most of the screen, the page fitted to the width.
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace previewwindow {

// Most of the free room of the screen (a whole A4 page at a readable size on a common screen).
QSize size(const QRect &available);
// Sizes the dialog for its screen and shows the page as wide as the window.
void fitForReading(QPrintPreviewDialog &dialog);

// Tests take the dialog in place of its modal run.
using Runner = std::function<void(QPrintPreviewDialog &)>;
// The preview of pages the program draws itself: a dialog of that name and title, its printer's job
// named `docName` and set up by `setUpPage`, each page drawn by `paint`; shown modally unless `runner`.
void showPages(QWidget *parent, const QString &objectName, const QString &title, const QString &docName,
               const std::function<void(QPrinter &)> &setUpPage, const std::function<void(QPrinter &)> &paint,
               const Runner &runner);

} // namespace previewwindow
