#pragma once
// What Enter in the goods list's code field sells from: the one goods the code lists, from the batch a
// shop sells first (goodscodes::choose), with the units the code stands for; Up and Down in the field
// pick another listed row first. Rows of different goods are left to be chosen from.
#include <QObject>

class GoodsList;

class GoodsScan : public QObject {
    Q_OBJECT
  public:
    // Watches the list's code field; the list owns it.
    explicit GoodsScan(GoodsList &list);

    // Enter with `code` in the field, over the rows it lists.
    void enter(const QString &code);
    // The row Up or Down picked since the list was last loaded; -1 when none.
    qint64 chosenId() const { return m_chosenId; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    GoodsList &m_list;
    qint64 m_chosenId = -1;
};
