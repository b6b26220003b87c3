#include "windows/dropped_file.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

namespace motifs {

QString dropped_local_file(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) {
        return {};
    }
    return urls.first().toLocalFile();
}

} // namespace motifs
