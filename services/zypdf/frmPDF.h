#pragma once
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QPdfDocument;
class QPdfView;

namespace zy::zypdf {

// "Zy PDF Viewer": one page view filling the window less 400 twips each way.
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPdfDocument *m_document;
    QPdfView *m_view;
    QString m_file;
    int m_page = 0;
    std::unique_ptr<QTemporaryDir> m_copies;
};

} // namespace zy::zypdf
