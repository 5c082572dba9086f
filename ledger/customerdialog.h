#pragma once
// A customer's details as the shop keeps them: telephone, address, credit limit and remark. The name is
// shown, not edited: the sales records name the customer by it.
#include "ledger/ledger.h"

#include <QDialog>

class NumberField;
class QLabel;
class QLineEdit;
class QPushButton;

class CustomerDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CustomerDialog(QWidget *parent = nullptr);

    void setCustomer(const ledger::Customer &customer);
    // The details as typed; nullopt, with a message shown, when the limit is not a figure.
    std::optional<ledger::Customer> typed() const;

    QLineEdit *phone() const { return m_phone; }              // customerPhone
    QLineEdit *address() const { return m_address; }          // customerAddress
    NumberField *creditLimit() const { return m_creditLimit; } // customerCreditLimit
    QLineEdit *remark() const { return m_remark; }            // customerRemark
    QPushButton *saveButton() const { return m_save; }        // saveCustomer

  private:
    ledger::Customer m_customer;
    QLabel *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_address;
    NumberField *m_creditLimit;
    QLineEdit *m_remark;
    QPushButton *m_save;
};
