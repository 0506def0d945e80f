#pragma once
#include "platform/zyexport.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zy {

// The answer of the record-range dialog, read by the caller afterwards:
// von 0 with bis >= 1 = the current record, both 0 = all, otherwise the range.
struct DatensatzBereich {
    qint32 lngVon = 0;
    qint32 lngBis = 0;
};

// The last answer, one for the whole process.
ZY_EXPORT DatensatzBereich &datensatzBereich();

// Asks which records a printout covers: the current one, a range or all. Modal; the
// answer is left in datensatzBereich().
ZY_EXPORT void fktAllDatensatz(qint32 von, qint32 bis);

// The record-range dialog "Datensätze wählen".
class ZY_EXPORT frmDatensatz : public QDialog {
    Q_OBJECT
public:
    explicit frmDatensatz(QWidget *parent = nullptr);

    // Stores (von, bis) as the answer and sets the choices and boxes up for it.
    void fktStart(qint32 von, qint32 bis);

    QRadioButton *optAktuellen() const { return m_aktuellen; }
    QRadioButton *optVonBis() const { return m_vonBis; }
    QRadioButton *optAlle() const { return m_alle; }
    QLineEdit *von() const { return m_von; }
    QLineEdit *bis() const { return m_bis; }
    QPushButton *Command1() const { return m_weiter; }

    // Tests: called with the set-up dialog instead of exec(), so that nothing blocks.
    using Runner = std::function<void(frmDatensatz &)>;
    static void setRunner(Runner runner);

private:
    void weiter();

    QRadioButton *m_aktuellen;
    QRadioButton *m_vonBis;
    QRadioButton *m_alle;
    QLineEdit *m_von;
    QLineEdit *m_bis;
    QPushButton *m_weiter;
};

} // namespace zy
