#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <functional>

class QWidget;

namespace zy {

class frmPersonal;

// Shows the stored photo of the person of the current kind in the label "Bild" of the
// window; an empty picture without a photo or with bytes that are no picture. Nothing
// unless both keys are numeric. Failures go to the error routine as "fktPerPicLoad".
ZY_EXPORT QVariant fktPerPicLoad(QWidget *frm, const QVariant &persnr, const QVariant &fil);
// Stores the JPEG file as the person's photo (its bytes, in one bound UPDATE), or
// deletes the photo when the path is empty (asking first); the window's label shows
// the photo stored. Nothing unless both keys are numeric. Failures go to the error
// routine as "fktPerPicSave".
ZY_EXPORT QVariant fktPerPicSave(QWidget *frm, const QString &strPfad, const QVariant &persnr, const QVariant &fil);

namespace personal {
// Empties the window's photo (the window was emptied).
void clearPhoto(QWidget *frm);
// "Bild": the photo window (not modal), once per session; nullptr before it was shown.
ZY_EXPORT QWidget *frmBild();
// Opens a document by the last three characters of its path: "DOC" and "JPG" through the
// desktop's handler, "PDF" in the viewer; anything else and missing files: nothing.
ZY_EXPORT void openDocument(const QString &path);
// The document choosers, the double-click on the document fields, the click on the
// photo and "Bild speichern" of the window.
void connectDocuments(frmPersonal *form);
} // namespace personal

} // namespace zy
