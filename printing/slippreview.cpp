/*
 * Prepares and shows the sales slip. fillCapital writes the total in capital form into the content
 * and shows each message the conversion gives. preview passes page setup and drawing to the
 * preview window through a runner that setPreviewRunner can replace.
 */
#include "printing/slippreview.h"

#include "printing/capitalamount.h"
#include "printing/previewwindow.h"
#include "widgets/dialogs.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace slip {

namespace {
// A function-local static, so preview and setPreviewRunner always share the same single runner.
PreviewRunner &runner() {
    static PreviewRunner instance;
    return instance;
}
} // namespace

void fillCapital(Content &content, QWidget *parent) {
    const capital::Conversion conversion = capital::convert(content.total);
    for (const QString &message : capital::messages(conversion))
        Dialogs::instance().information(parent, message);
    content.capital = conversion.text;
}

void preview(const Content &content, QWidget *parent) {
    previewwindow::showPages(
        parent, QStringLiteral("Tform22"), QStringLiteral("销售单预览"),
        QStringLiteral("销售单 ") + content.saleNumber.trimmed(), [](QPrinter &printer) { setUpPage(printer); },
        [&content](QPrinter &printer) { render(printer, content); }, runner());
}

void setPreviewRunner(PreviewRunner runner) {
    slip::runner() = std::move(runner);
}

} // namespace slip
