#pragma once
// The list of a goods row's other codes in the stock-in panel ("其他编码"): a case's code with the
// units it holds, a second supplier's code. A code is checked as it is added (the panel says what
// other goods hold it); the panel stores the list with the row.
#include "stock/goodscodes.h"

#include <QWidget>
#include <functional>

class NumberField;
class QLineEdit;
class QPushButton;
class QTableWidget;

class GoodsCodesEditor : public QWidget {
    Q_OBJECT
  public:
    explicit GoodsCodesEditor(QWidget *parent = nullptr);

    // Why a code may not be added (it is the row's own code, other goods hold it); empty when it may.
    using Check = std::function<QString(const QString &code)>;
    void setCheck(Check check) { m_check = std::move(check); }

    goodscodes::ExtraCodes codes() const { return m_codes; }
    void setCodes(const goodscodes::ExtraCodes &codes);

    QTableWidget *table() const { return m_table; }         // codesTable
    QLineEdit *codeField() const { return m_code; }         // extraCodeField
    NumberField *packField() const { return m_pack; }       // packField
    QPushButton *addButton() const { return m_add; }        // addCodeButton "添加编码"
    QPushButton *removeButton() const { return m_remove; }  // removeCodeButton "删除编码"

  public slots:
    // The code and pack fields as a new line of the list; refused with a message, leaving both fields
    // as typed.
    void addTyped();
    // The list's current line.
    void removeCurrent();

  private:
    void showCodes();

    goodscodes::ExtraCodes m_codes;
    Check m_check;
    QTableWidget *m_table;
    QLineEdit *m_code;
    NumberField *m_pack;
    QPushButton *m_add;
    QPushButton *m_remove;
};
