#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zy::widgets {
class ZyComboBox;
}

namespace zy {

// The search window "Suche": three rows of field, operator and value, the two
// conjunctions between them, the buttons and the sort list of the result list.
class ZY_EXPORT frmSuchen : public QWidget {
    Q_OBJECT
public:
    explicit frmSuchen(QWidget *parent = nullptr);

    QLabel *lblPers(int index) const { return m_lblPers.value(index); }
    widgets::ZyComboBox *K1(int index) const { return m_k1.value(index); }
    widgets::ZyComboBox *G1(int index) const { return m_g1.value(index); }
    widgets::ZyComboBox *F1(int index) const { return m_f1.value(index); }
    widgets::ZyComboBox *L1(int index) const { return m_l1.value(index); }
    QPushButton *ctlSuchen(int index) const { return m_suchen.value(index); }
    widgets::ZyComboBox *ctlSort() const { return m_sort; }

private:
    QList<QLabel *> m_lblPers;
    QList<widgets::ZyComboBox *> m_k1, m_g1, m_f1, m_l1;
    QList<QPushButton *> m_suchen;
    widgets::ZyComboBox *m_sort = nullptr;
};

} // namespace zy
