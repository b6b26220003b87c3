#pragma once

#include <string>

#include <QDir>
#include <QString>

namespace motifs {

/// A path of the scene (UTF-8, the system's separators) as Qt takes it, with '/' separators.
inline QString to_qt_path(const std::string& path) {
    return QDir::fromNativeSeparators(QString::fromStdString(path));
}

/// A path from Qt as the scene keeps it: UTF-8, with the system's separators.
inline std::string to_scene_path(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace motifs
