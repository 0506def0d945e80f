#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zy::serbr {

// "Serienbrief (Schritt 1) Vorlage auswählen": the folder list and the templates
// (".dot" files) of the folder shown, one of them marked as chosen.
class ZY_EXPORT Form1 : public QWidget {
    Q_OBJECT
public:
    static Form1 *instance();
    static Form1 *loaded();

    QPushButton *ctlDirSelect() const { return m_dirSelect; }
    QPushButton *ctlSortA() const { return m_sortA; }
    QPushButton *ctlSortD() const { return m_sortD; }
    QPushButton *ctlWeiter() const { return m_weiter; }
    QListWidget *ctlDir() const { return m_dir; }
    QTableView *TDBGrid2() const { return m_grid; }
    QStandardItemModel *rows() const { return m_rows; }

    // The folder the folder list shows; setting it fills the grid from it.
    QString dirPath() const { return m_path; }
    void setDirPath(const QString &path);
    // The loading steps: the folder of the template path (or the home folder).
    void load();
    // Chooses a row of the grid (as a click on it does).
    void chooseRow(int row);
    void sortByName(bool ascending);

signals:
    // "Weiter..." hid the window: the host reads the template now.
    void weiter();

private:
    Form1();
    void fill(const QString &folder);
    void listFolders();
    void driveChosen();

    QPushButton *m_dirSelect;
    QPushButton *m_sortA;
    QPushButton *m_sortD;
    QPushButton *m_weiter;
    QListWidget *m_dir;
    QTableView *m_grid;
    QStandardItemModel *m_rows;
    QString m_path;
};

// The chooser's public class: the host sets a start path, opens the chooser and reads
// the chosen template after "Weiter...".
class ZY_EXPORT Dialog {
public:
    // Shows the chooser (not modal) from the template path; returns "" at once.
    QString DOTOpenDialog();
    // The template path when it ends in "DOT" (any case), else "".
    QVariant DOTFile() const;
    // The start path: a template file or a folder.
    void setDOTFile(const QVariant &value);
    QVariant DOTCloseDialog();
    QVariant DOTActivate();
};

} // namespace zy::serbr
