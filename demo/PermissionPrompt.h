#pragma once

#include <memory>

#include <OakWebEngine/PermissionInterface.h>

class QWidget;

// Asks the user whether the page may use what it asked for; closing the question denies it.
void AskForPermission(QWidget* parent, std::shared_ptr<OakWebEngine::CCallBackPermissionRequestInterface> request);
