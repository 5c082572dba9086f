/*
 * Builds the customer details form and moves a Customer into and out of it. setCustomer fills the
 * fields and keeps the whole record. typed starts from that kept copy and overwrites only phone,
 * address, remark and limit, so the id and name come back as they went in. Save is the default
 * button but is not connected here, while Cancel rejects the dialog.
 */
#include "ledger/customerdialog.h"

#include "store/numbers.h"
#include "widgets/dialogs.h"
#include "widgets/numberfield.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sets the object name and hands the same pointer back, so widgets can be named inside the
// constructor's initialiser list.
template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

// Each widget is created with the dialog as parent, which owns and deletes it; the object names
// let them be found by name.
CustomerDialog::CustomerDialog(QWidget *parent)
    : QDialog(parent), m_name(named(new QLabel(this), "customerName")),
      m_phone(named(new QLineEdit(this), "customerPhone")),
      m_address(named(new QLineEdit(this), "customerAddress")),
      m_creditLimit(named(new NumberField(this), "customerCreditLimit")),
      m_remark(named(new QLineEdit(this), "customerRemark")),
      m_save(named(new QPushButton(QStringLiteral("保存"), this), "saveCustomer")) {
    setObjectName(QStringLiteral("customerDetailsDialog"));
    setWindowTitle(QStringLiteral("客户资料"));
    m_creditLimit->setPlaceholderText(QStringLiteral("0 表示不限额度"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("客户名称："), m_name);
    form->addRow(QStringLiteral("电话："), m_phone);
    form->addRow(QStringLiteral("地址："), m_address);
    form->addRow(QStringLiteral("赊账额度："), m_creditLimit);
    form->addRow(QStringLiteral("备注："), m_remark);
    m_address->setMinimumWidth(320);

    auto *cancel = named(new QPushButton(QStringLiteral("取消"), this), "cancelCustomer");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CustomerDialog::setCustomer(const ledger::Customer &customer) {
    m_customer = customer;
    m_name->setText(customer.name);
    m_phone->setText(customer.phone);
    m_address->setText(customer.address);
    // A limit of 0, meaning no limit, shows as an empty field so the placeholder appears; typed
    // maps empty back to 0.
    m_creditLimit->setText(customer.creditLimit == 0 ? QString() : num::general(customer.creditLimit));
    m_remark->setText(customer.remark);
}

std::optional<ledger::Customer> CustomerDialog::typed() const {
    ledger::Customer customer = m_customer;
    customer.phone = m_phone->text();
    customer.address = m_address->text();
    customer.remark = m_remark->text();
    // An empty field gives 0. Any figure num::parse accepts is taken as is, even a negative one,
    // which saveCustomerDetails later refuses. Anything else shows a warning.
    const QString limit = m_creditLimit->text().trimmed();
    if (limit.isEmpty()) {
        customer.creditLimit = 0;
    } else if (const auto figure = num::parse(limit)) {
        customer.creditLimit = *figure;
    } else {
        // The const_cast only gives the warning a parent; typed changes no member.
        Dialogs::instance().warning(const_cast<CustomerDialog *>(this), QStringLiteral("赊账额度请输入数字！"));
        return std::nullopt;
    }
    return customer;
}
