#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "cef/cef_scheme.h"

namespace OakWebEngine {

class COakWebEnginePrivate {
public:
    COakWebEnginePrivate()
        : enable_remote_debug(false),
          remote_debug_port(8080),
          ignore_cert_errors(0),
          is_inited(false),
          enable_high_dpi(true),
          qstr_render_process_name(QStringLiteral("OakWebEngineProcess")),
          framework_log_severity(99),
          qstr_framework_log_path(QStringLiteral("./")),
          qstr_storage_path(QStringLiteral("./cache/")),
          qstr_config_file_path(QStringLiteral("config")) {}

    bool enable_remote_debug;
    int remote_debug_port;
    int ignore_cert_errors;
    QMap<QString, QString> map_commands;
    bool is_inited;
    bool enable_high_dpi;
    QString qstr_render_process_name;
    int framework_log_severity;
    QString qstr_framework_log_path;
    QString qstr_language;
    QString qstr_user_agent;
    QString qstr_accept_language;
    // The host's schemes with their CEF options, and the hosts given to them before Init().
    QList<QPair<QString, int>> list_schemes;
    struct SchemeHost {
        QString qstr_scheme;
        QString qstr_host;
        CefRefPtr<CefSchemeHandlerFactory> factory;
    };
    QList<SchemeHost> list_scheme_hosts;
    // Beside the settings above: where the storage lives and which "config" file Init() reads.
    QString qstr_storage_path;
    QString qstr_config_file_path;
    bool enable_file_access_from_files = false;
};

}  // namespace OakWebEngine
