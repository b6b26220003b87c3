#include "windows/directory_reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#else
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#endif

#include "scene/paths.h"

namespace motifs {

namespace {

// A name with the key it sorts by: its letters folded to one case, so that sorting compares
// plain bytes instead of folding both names at every comparison.
struct SortedName {
    std::string key;
    QString name;

    bool operator<(const SortedName& other) const {
        // Names alike but for letter case keep a fixed order.
        return key != other.key ? key < other.key : name < other.name;
    }
};

bool is_ascii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

SortedName make_sorted_name(const QByteArray& bytes) {
    SortedName sorted{{}, QFile::decodeName(bytes)};
    if (is_ascii(bytes)) {
        sorted.key = bytes.toLower().toStdString();
    } else {
        sorted.key = sorted.name.toCaseFolded().toStdString();
    }
    return sorted;
}

QStringList sort_ignoring_case(std::vector<SortedName>& names) {
    std::sort(names.begin(), names.end());
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(names.size()));
    for (SortedName& name : names) {
        sorted.append(std::move(name.name));
    }
    return sorted;
}

// The pattern "*.SCN" in any letter case, on the name's bytes: the extension is plain ASCII.
bool is_scene_file_name(const QByteArray& name) {
    constexpr qsizetype Length = sizeof(Scene_Extension) - 1;
    return name.size() >= Length && name.right(Length).toLower() == Scene_Extension;
}

// One read on a pool thread; the promise tells the watcher on the reader's thread.
class ReadTask final : public QRunnable {
public:
    ReadTask(DirectoryReader::Read read, QString directory, QPromise<DirectoryContents> promise)
        : m_read(std::move(read)), m_directory(std::move(directory)),
          m_promise(std::move(promise)) {}

    void run() override {
        m_promise.start();
        DirectoryContents contents = m_read(m_directory);
        contents.directory = m_directory;
        m_promise.addResult(std::move(contents));
        m_promise.finish();
    }

private:
    DirectoryReader::Read m_read;
    QString m_directory;
    QPromise<DirectoryContents> m_promise;
};

} // namespace

// Hidden files are listed, since ".SCN" matches the pattern like any other name; hidden
// directories are not. As the lists always did, only files and directories count, links as
// what they point to: no sockets, pipes, devices or broken links.
DirectoryContents read_directory(const QString& directory) {
    std::vector<SortedName> directories;
    std::vector<SortedName> scene_files;
#ifdef Q_OS_UNIX
    // The entries' own types, where the file system gives them, spare a stat of each file.
    if (DIR* const stream = ::opendir(QFile::encodeName(directory).constData())) {
        while (const dirent* const entry = ::readdir(stream)) {
            const QByteArray name = QByteArray::fromRawData(
                entry->d_name,
                static_cast<qsizetype>(std::char_traits<char>::length(entry->d_name)));
            if (name == "." || name == "..") {
                continue;
            }
            const bool scene_file = is_scene_file_name(name);
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat status {};
                if (::fstatat(::dirfd(stream), entry->d_name, &status, 0) != 0) {
                    continue;
                }
                type = S_ISDIR(status.st_mode)   ? DT_DIR
                       : S_ISREG(status.st_mode) ? DT_REG
                                                 : DT_UNKNOWN;
            }
            if (type == DT_DIR && !name.startsWith('.')) {
                directories.push_back(make_sorted_name(name));
            } else if (type == DT_REG && scene_file) {
                scene_files.push_back(make_sorted_name(name));
            }
        }
        ::closedir(stream);
    }
#else
    QDirIterator entries(directory, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        const QByteArray name = QFile::encodeName(entry.fileName());
        if (entry.isDir() && !entry.isHidden()) {
            directories.push_back(make_sorted_name(name));
        } else if (entry.isFile() && is_scene_file_name(name)) {
            scene_files.push_back(make_sorted_name(name));
        }
    }
#endif
    return {directory, sort_ignoring_case(directories), sort_ignoring_case(scene_files)};
}

DirectoryReader::DirectoryReader(QObject* parent, Read read)
    : QObject(parent), m_read(std::move(read)) {}

void DirectoryReader::request(const QString& directory) {
    if (m_requested.isEmpty()) {
        QTimer::singleShot(0, this, &DirectoryReader::start_requested);
    }
    if (!m_requested.contains(directory)) {
        m_requested.append(directory);
    }
}

void DirectoryReader::start_requested() {
    for (const QString& directory : std::as_const(m_requested)) {
        const std::uint64_t serial = ++m_serial;
        QPromise<DirectoryContents> promise;
        auto* watcher = new QFutureWatcher<DirectoryContents>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
            deliver(watcher->result(), serial);
            watcher->deleteLater();
        });
        watcher->setFuture(promise.future());
        QThreadPool::globalInstance()->start(new ReadTask(m_read, directory, std::move(promise)));
    }
    m_requested.clear();
}

void DirectoryReader::deliver(const DirectoryContents& contents, std::uint64_t serial) {
    std::uint64_t& newest = m_delivered[contents.directory];
    if (serial < newest) {
        return;
    }
    newest = serial;
    emit finished(contents);
}

} // namespace motifs
