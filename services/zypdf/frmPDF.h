#pragma once
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QPdfDocument;
class QPdfView;
class QToolBar;

namespace zy::zypdf {

// "Zy PDF Viewer": a toolbar (pages, zoom, print, save a copy) above one page view
// that fills the rest of the window less 400 twips each way.
class frmPDF : public QWidget {
    Q_OBJECT
public:
    frmPDF();
    ~frmPDF() override;

    // Loads the file and goes to its first page. A file with form fields is shown as a
    // flattened copy, since the view draws no form fields; the file stays untouched.
    void showFile(const QString &path, int page = 0);
    QString file() const { return m_file; }
    // The page asked for (from 0).
    int page() const { return m_page; }
    QPdfView *view() const { return m_view; }
    QPdfDocument *document() const { return m_document; }
    QToolBar *toolBar() const { return m_toolBar; }

    // The toolbar's commands.
    void goToPage(int page);
    void nextPage();
    void previousPage();
    void fitWidth();
    void fitPage();
    void zoomIn();
    void zoomOut();
    // Prints the shown pages through the system's print dialog; false when nothing
    // was printed (no printer, cancelled, failed: the user was told).
    bool print();
    // Copies the file as it is (form fields kept) to a place the user chooses.
    bool saveCopy();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void zoomBy(double factor);
    void updatePageLabel();

    QPdfDocument *m_document;
    QPdfView *m_view;
    QToolBar *m_toolBar;
    QLabel *m_pageLabel;
    QString m_file;
    int m_page = 0;
    std::unique_ptr<QTemporaryDir> m_copies;
};

} // namespace zy::zypdf
