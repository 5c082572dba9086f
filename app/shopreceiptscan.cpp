/*
 * Lets a receipt number scanned into the sale panel's number field load that sale. An event filter
 * on the field collects each run of printable keys, starting afresh whenever the field gains focus
 * or is clicked. On Enter it checks whether the run looks like a sale number; if so it swallows
 * the Enter and takes the number. A number with stored lines stays in the field. Otherwise the
 * panel's fields and the ticket view are put back as they were when the run began.
 */
#include "app/shopreceiptscan.h"

#include "app/shop.h"
#include "sales/salepanel.h"
#include "sales/ticket.h"
#include "sales/ticketview.h"
#include "store/database.h"
#include "store/dataset.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

namespace receiptscan {
// A sale number has at least 11 characters, every one an ASCII digit, and its first eight must
// form a valid yyyyMMdd date. A ten-digit code, or any text with a letter, fails.
bool isSaleNumber(const QString &text) {
    if (text.size() < 11) return false;
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd")).isValid();
}
} // namespace receiptscan

namespace {
QLineEdit *lineEdit(QWidget *panel, const char *name) {
    return panel->findChild<QLineEdit *>(QString::fromLatin1(name));
}
} // namespace

ShopReceiptScan::ShopReceiptScan(Shop &shop) : QObject(&shop), m_shop(shop) {
    // The field is found by its object name. If it is missing, debug builds assert and otherwise
    // no filter is installed.
    m_field = lineEdit(shop.salePanel(), "Edit34");
    Q_ASSERT(m_field);
    // Filters run last installed first: this one sees the Enter before anything that watches the
    // panel's fields for codes typed by a scanner.
    if (m_field) m_field->installEventFilter(this);
}

// The snapshot is taken before the run's first key, because typing into the number field can make
// the panel list another ticket and customer.
ShopReceiptScan::Before ShopReceiptScan::current() const {
    SalePanel *panel = m_shop.salePanel();
    TicketView *view = m_shop.ticketView();
    return {m_field->text(),
            panel->customerName(),
            lineEdit(panel, "Edit13")->text(),
            lineEdit(panel, "Edit14")->text(),
            lineEdit(panel, "Edit45")->text(),
            view->saleNumber(),
            view->customerName()};
}

void ShopReceiptScan::putBack(const Before &before) {
    SalePanel *panel = m_shop.salePanel();
    // The number first: it lists its ticket's customer, which the customer as it was then replaces.
    m_field->setText(before.number);
    // The customer is restored through the combo box's edit text.
    panel->findChild<QComboBox *>(QStringLiteral("ComboBox7"))->setEditText(before.customer);
    lineEdit(panel, "Edit13")->setText(before.address);
    lineEdit(panel, "Edit14")->setText(before.contact);
    lineEdit(panel, "Edit45")->setText(before.remark);
    m_shop.ticketView()->refresh(before.ticketNumber, before.ticketCustomer);
}

void ShopReceiptScan::take(const QString &number) {
    Dataset lines;
    if (!ticket::load(m_shop.database(), number, lines)) {
        // The error text is read before putBack, whose field changes may run further database
        // work.
        const QString reason = m_shop.database().errorText();
        putBack(m_before);
        Dialogs::instance().error(m_shop.salePanel(), reason);
    } else if (lines.rowCount() == 0) {
        putBack(m_before);
        Dialogs::instance().warning(m_shop.salePanel(),
                                    QStringLiteral("没有销售单号为“%1”的销售记录，请核对小票。").arg(number));
    } else {
        // The panel lists the ticket and its customer as for a number typed by hand.
        m_field->setText(number);
    }
    // The next scan replaces this one.
    m_field->selectAll();
}

bool ShopReceiptScan::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_field) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        // Focus or a click starts a new run, so keys typed earlier are never joined to a scan.
        m_run.clear();
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The run is copied and cleared first, so the next run starts empty whichever branch
            // follows.
            const QString run = m_run;
            m_run.clear();
            // If the run is not a sale number, the Enter continues on to the field and any other
            // filters.
            if (!receiptscan::isSaleNumber(run)) break;
            take(run);
            // Returning true consumes the Enter, so nothing else reacts to it.
            return true;
        }
        const QString text = key->text();
        // Any modifier besides Shift or keypad, or a key with no single printable character such
        // as Backspace or an arrow, breaks the run.
        const bool character = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) &&
                               text.size() == 1 && text.front().isPrint();
        if (!character) {
            m_run.clear();
            break;
        }
        // The state is saved at the first character of each run.
        if (m_run.isEmpty()) m_before = current();
        m_run += text;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
