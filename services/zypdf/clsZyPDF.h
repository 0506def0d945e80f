#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

class QWidget;

namespace zy {

// The public class of ZyPDF: shows a PDF file in the viewer window "Zy PDF Viewer".
class ZY_EXPORT clsZyPDF {
public:
    // An existing file whose name ends in "PDF" (any case) is shown without waiting;
    // anything else does nothing and reports nothing. Returns Empty.
    QVariant fktShowPDF2(const QString &strDatei);
    // As fktShowPDF2, at the page (from 0; outside the document: the first page).
    QVariant fktShowPDFPage(const QString &strDatei, int page);
};

namespace zypdf {
// The viewer window while it is loaded, else nullptr.
ZY_EXPORT QWidget *viewerWindow();
// The file the viewer was asked to show (not the flattened copy it may draw).
ZY_EXPORT QString shownFile();
// The page the viewer shows (from 0); -1 without the window.
ZY_EXPORT int shownPage();
} // namespace zypdf

} // namespace zy
