#pragma once
// The print settings window (Tpos, "销售单小票设置"): the texts the receipt and the slip print, edited
// in nine fields. The prints read the fields as they stand, saved or not; the settings store only
// carries them from one run to the next.
#include "printing/printtexts.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QToolButton;
class ReceiptPrinterGroup;
class QVBoxLayout;

class PrintSettingsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit PrintSettingsWindow(QWidget *parent = nullptr);

    // The texts in the fields now.
    PrintTexts texts() const;
    // Edit1 … Edit9 in the order of PrintTexts::Names.
    QLineEdit *field(std::size_t index) const { return m_fields[index]; }
    QToolButton *saveButton() const { return m_save; } // Image1
    ReceiptPrinterGroup *receiptPrinter() const { return m_receiptPrinter; }
    // A part the shop adds below the receipt printer (the cash drawer log), in its column.
    void addSection(QWidget *section);

  public slots:
    // At start-up: the stored texts into the fields, unless nothing usable is stored, and the stored
    // receipt printer.
    void load();
    // Image1: the nine texts and the receipt printer into the settings store, "已保存成功！" and the
    // window hidden. Receipt printer settings with a problem are reported before anything is written;
    // a failed write is reported; either way the window stays open with everything as typed.
    bool save();

  private:
    void setTexts(const PrintTexts &texts);

    std::array<QLineEdit *, PrintTexts::Names.size()> m_fields{};
    QToolButton *m_save = nullptr;
    ReceiptPrinterGroup *m_receiptPrinter = nullptr;
    QVBoxLayout *m_printerColumn = nullptr; // the printer group and the sections added beside it
};
