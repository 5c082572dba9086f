/*
 * Opens a print preview sized for reading: showPages builds the dialog, names the printer's job,
 * lets the caller set up the page, sizes the dialog to its screen, and draws each page through
 * paint whenever the dialog asks; then it runs the dialog modally or hands it to the runner.
 */
#include "printing/previewwindow.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QScreen>

namespace previewwindow {

QSize size(const QRect &available) {
    // Qt's own preview opens at a few hundred pixels with the page at a third of its size.
    constexpr QSize Wanted{1100, 1000};
    if (!available.isValid()) return Wanted;
    // At most nine tenths of each side of the free area; a 1366×728 area caps it at 1229×655, so
    // the result is 1100×655.
    const QSize most(available.width() * 9 / 10, available.height() * 9 / 10);
    return Wanted.boundedTo(most);
}

void fitForReading(QPrintPreviewDialog &dialog) {
    const QScreen *screen = dialog.screen();
    dialog.resize(size(screen ? screen->availableGeometry() : QRect()));
    if (auto *preview = dialog.findChild<QPrintPreviewWidget *>()) preview->fitToWidth();
}

void showPages(QWidget *parent, const QString &objectName, const QString &title, const QString &docName,
               const std::function<void(QPrinter &)> &setUpPage, const std::function<void(QPrinter &)> &paint,
               const Runner &runner) {
    QPrintPreviewDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    QPrinter *printer = dialog.printer();
    printer->setDocName(docName);
    setUpPage(*printer);
    fitForReading(dialog);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *target) { paint(*target); });
    if (runner)
        runner(dialog);
    else
        dialog.exec();
}

} // namespace previewwindow
