/*
 * Turns a page's permission request into a question box and passes the user's choice back to the
 * request.
 */
#include "PermissionPrompt.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

// Each set bit adds one phrase: camera and microphone together give "your camera and your
// microphone". Bits not tested here add nothing.
QString FeatureNames(int features) {
    QStringList names;
    if (features & OakWebEngine::PermissionGeolocation) names << QObject::tr("your location");
    if (features & OakWebEngine::PermissionNotifications) names << QObject::tr("notifications");
    if (features & OakWebEngine::PermissionCamera) names << QObject::tr("your camera");
    if (features & OakWebEngine::PermissionMicrophone) names << QObject::tr("your microphone");
    if (features & OakWebEngine::PermissionPointerLock) names << QObject::tr("your mouse pointer");
    return names.join(QObject::tr(" and "));
}

}  // namespace

void AskForPermission(QWidget* parent, std::shared_ptr<OakWebEngine::CCallBackPermissionRequestInterface> request) {
    // Both values go into one arg() call, so a percent sequence in the origin is not taken for a
    // placeholder.
    auto* box = new QMessageBox(QMessageBox::Question, QObject::tr("Permission"),
                                QObject::tr("%1 asks to use %2.").arg(request->GetOrigin(), FeatureNames(request->GetFeatures())),
                                QMessageBox::NoButton, parent);
    QPushButton* allow = box->addButton(QObject::tr("Allow"), QMessageBox::AcceptRole);
    box->addButton(QObject::tr("Deny"), QMessageBox::RejectRole);
    // The lambda's copy of the shared pointer keeps the request alive until the box finishes.
    QObject::connect(box, &QMessageBox::finished, box, [box, allow, request] {
        if (box->clickedButton() == allow) request->Grant();
        else request->Deny();
        box->deleteLater();
    });
    // Returns without waiting for the answer, so the box lives on the heap and its finished
    // handler deletes it.
    box->open();
}
