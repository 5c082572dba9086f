#pragma once
// "客户欠款": the customers who owe (or are owed) something, filtered by name or pinyin initials and
// sortable by any column; the chosen customer's history with its running balance; taking a repayment,
// deleting one (the super administrator only, with a reason), the check of the ledger and the list to
// Excel. The writes are the ledger's (ledger/ledger.h); this window holds the controls and the order
// of the steps.
#include "store/dataset.h"

#include <QDialog>
#include <functional>

class Database;
class CustomerDialog;
class DataGrid;
class NumberField;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace ledger {
class HistoryTable;
}

class LedgerWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr auto ExportTitle = "客户欠款表";

    explicit LedgerWindow(Database &database, QWidget *parent = nullptr);
    ~LedgerWindow() override;

    // Who is working: the repayments are written in their name; deleting is the super administrator's.
    void setUserName(std::function<QString()> userName) { m_userName = std::move(userName); }

    // Shows the window (modeless) with the list read again.
    void showLedger();
    // Reads the list again, keeping the chosen customer, and their history.
    void refresh();
    // Another till changed sales records (a credit sale, a repayment): an open window reads its list
    // again, once for a batch of them, without a message if the server cannot answer just now.
    void followOtherTills();
    // Another button in the window's row of commands, before "关闭".
    void addButton(QPushButton *button);

    // The chosen customer (0 / empty: none).
    qint64 currentCustomerId() const { return m_customerId; }
    QString currentCustomerName() const { return m_customerName; }
    // The repayment chosen in the history; 0 when none.
    qint64 currentRepaymentId() const;
    // Chooses a customer of the list by name (whatever the letters' case); false when it is not listed.
    bool chooseCustomer(const QString &name);

    DataGrid *list() const { return m_list; }
    Dataset &customers() { return m_customers; }
    ledger::HistoryTable *history() const { return m_history; }
    QLineEdit *filter() const { return m_filter; }
    QCheckBox *everyone() const { return m_everyone; }
    NumberField *amount() const { return m_amount; }
    QComboBox *method() const { return m_method; }
    QLineEdit *remark() const { return m_remark; }
    QPushButton *button(const char *objectName) const;

  public slots:
    // "收款": the amount for the chosen customer; more than the balance asks whether the rest is to be
    // kept as the customer's credit.
    void takeRepayment();
    // "删除收款": the repayment chosen in the history, with a reason; refused to restricted users.
    void deleteRepayment();
    // The chosen customer's telephone, address, credit limit and remark (客户资料), the super
    // administrator's to change.
    void editCustomer();
    // "核对欠款".
    void checkLedger();
    // "导出Excel".
    void exportList();

  signals:
    // A repayment was written (its ID) or deleted: balances shown elsewhere are out of date.
    void repaymentTaken(qint64 repaymentId, const QString &customer);
    void ledgerChanged();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void buildLayout();
    bool reload(bool reportErrors);
    void saveCustomer();
    void applyFilter();
    void chooseRow(int row);
    void showHistory();
    bool userMayDelete() const;
    QString user() const { return m_userName ? m_userName() : QString(); }

    Database &m_database;
    std::function<QString()> m_userName;
    Dataset m_customers;
    qint64 m_customerId = 0;
    CustomerDialog *m_customerDialog = nullptr; // customerDetailsDialog, made when first asked for
    QTimer *m_follow = nullptr; // gathers another till's changes into one reading of the list
    QString m_customerName;
    QLineEdit *m_filter;
    QCheckBox *m_everyone;
    DataGrid *m_list;
    QLabel *m_summary;
    ledger::HistoryTable *m_history;
    NumberField *m_amount;
    QComboBox *m_method;
    QLineEdit *m_remark;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_close = nullptr;
};
