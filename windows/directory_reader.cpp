#include "windows/directory_reader.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include <QByteArrayView>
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

bool is_ascii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The names found, each followed by the key it sorts by: its letters folded to one case, so
// that sorting compares plain bytes instead of folding both names at every comparison.
class FoundNames {
public:
    struct Name {
        qsizetype at = 0; // in `m_bytes`
        int size = 0;
        int key_size = 0;
    };

    void add(QByteArrayView name, QList<Name>& names) {
        const qsizetype at = m_bytes.size();
        m_bytes.append(name);
        m_names_size += name.size();
        if (is_ascii(name)) {
            m_bytes.append(name);
            char* const key = m_bytes.data() + at + name.size();
            std::transform(key, key + name.size(), key, [](char c) {
                return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            });
        } else {
            m_bytes.append(QFile::decodeName(name.toByteArray()).toCaseFolded().toUtf8());
        }
        names.append({at, static_cast<int>(name.size()),
                      static_cast<int>(m_bytes.size() - at - name.size())});
    }

    /// Sorts `names`, then writes them one after another to `sorted` in that order, and
    /// their sizes to `sizes`: the window's thread takes them in order, from one place.
    void sort_ignoring_case(QList<Name>& names, QByteArray& sorted, QList<int>& sizes) const {
        std::sort(names.begin(), names.end(), [this](const Name& left, const Name& right) {
            const std::string_view left_key = key(left);
            const std::string_view right_key = key(right);
            if (left_key != right_key) {
                return left_key < right_key;
            }
            // Names alike but for letter case keep a fixed order.
            return QFile::decodeName(name(left).toByteArray()) <
                   QFile::decodeName(name(right).toByteArray());
        });
        sizes.reserve(names.size());
        for (const Name& found : std::as_const(names)) {
            sorted.append(name(found));
            sizes.append(found.size);
        }
    }

    /// The bytes of every name found, without their keys.
    qsizetype names_size() const { return m_names_size; }

private:
    QByteArrayView name(const Name& found) const {
        return {m_bytes.constData() + found.at, found.size};
    }

    std::string_view key(const Name& found) const {
        return {m_bytes.constData() + found.at + found.size,
                static_cast<std::size_t>(found.key_size)};
    }

    QByteArray m_bytes;
    qsizetype m_names_size = 0;
};

// The names one after another in `bytes` from `at` on, of these sizes; `at` moves past them.
QStringList decode(const QByteArray& bytes, qsizetype& at, const QList<int>& sizes) {
    QStringList decoded;
    decoded.reserve(sizes.size());
    for (const int size : sizes) {
        decoded.append(QFile::decodeName(QByteArray::fromRawData(bytes.constData() + at, size)));
        at += size;
    }
    return decoded;
}

// The pattern "*.EXT" in any letter case, on the name's bytes: the extensions are plain ASCII.
bool ends_in_one_of(QByteArrayView name, const QList<QByteArray>& extensions) {
    return std::any_of(extensions.begin(), extensions.end(), [name](const QByteArray& extension) {
        return name.size() >= extension.size() &&
               QByteArrayView(extension).compare(name.last(extension.size()),
                                                 Qt::CaseInsensitive) == 0;
    });
}

// One read on a pool thread; the promise tells the watcher on the reader's thread.
class ReadTask final : public QRunnable {
public:
    ReadTask(DirectoryReader::Read read, QString directory, QPromise<DirectoryNames> promise)
        : m_read(std::move(read)), m_directory(std::move(directory)),
          m_promise(std::move(promise)) {}

    void run() override {
        m_promise.start();
        DirectoryNames names = m_read(m_directory);
        names.directory = m_directory;
        m_promise.addResult(std::move(names));
        m_promise.finish();
    }

private:
    DirectoryReader::Read m_read;
    QString m_directory;
    QPromise<DirectoryNames> m_promise;
};

} // namespace

// Hidden files are listed, since ".SCN" matches the pattern like any other name; hidden
// directories are not. As the lists always did, only files and directories count, links as
// what they point to: no sockets, pipes, devices or broken links.
DirectoryNames read_directory_names(const QString& directory) {
    static const QList<QByteArray> scene_files{QByteArray(Scene_Extension)};
    return read_directory_names_ending_in(directory, scene_files);
}

DirectoryNames read_directory_names_ending_in(const QString& directory,
                                              const QList<QByteArray>& extensions) {
    FoundNames found;
    QList<FoundNames::Name> directories;
    QList<FoundNames::Name> scene_files;
#ifdef Q_OS_UNIX
    // The entries' own types, where the file system gives them, spare a stat of each file.
    if (DIR* const stream = ::opendir(QFile::encodeName(directory).constData())) {
        while (const dirent* const entry = ::readdir(stream)) {
            // As a pointer: some systems declare d_name shorter than the names it holds.
            const QByteArrayView name(static_cast<const char*>(entry->d_name));
            if (name == "." || name == "..") {
                continue;
            }
            const bool scene_file = ends_in_one_of(name, extensions);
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
                found.add(name, directories);
            } else if (type == DT_REG && scene_file) {
                found.add(name, scene_files);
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
            found.add(name, directories);
        } else if (entry.isFile() && ends_in_one_of(name, extensions)) {
            found.add(name, scene_files);
        }
    }
#endif
    DirectoryNames names{directory, {}, {}, {}};
    names.bytes.reserve(found.names_size());
    found.sort_ignoring_case(directories, names.bytes, names.directories);
    found.sort_ignoring_case(scene_files, names.bytes, names.scene_files);
    return names;
}

DirectoryContents decode_names(const DirectoryNames& names) {
    qsizetype at = 0;
    QStringList directories = decode(names.bytes, at, names.directories);
    return {names.directory, std::move(directories), decode(names.bytes, at, names.scene_files)};
}

DirectoryContents read_directory(const QString& directory) {
    return decode_names(read_directory_names(directory));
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

void DirectoryReader::join(const QString& directory) {
    if (!m_under_way.contains(directory)) {
        request(directory);
    }
}

void DirectoryReader::start_requested() {
    for (const QString& directory : std::as_const(m_requested)) {
        const std::uint64_t serial = ++m_serial;
        QPromise<DirectoryNames> promise;
        auto* watcher = new QFutureWatcher<DirectoryNames>(this);
        ++m_under_way[directory];
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, directory, serial] {
            if (--m_under_way[directory] == 0) {
                m_under_way.remove(directory);
            }
            deliver(watcher->result(), serial);
            watcher->deleteLater();
        });
        watcher->setFuture(promise.future());
        QThreadPool::globalInstance()->start(new ReadTask(m_read, directory, std::move(promise)));
    }
    m_requested.clear();
}

void DirectoryReader::deliver(const DirectoryNames& names, std::uint64_t serial) {
    std::uint64_t& newest = m_delivered[names.directory];
    if (serial < newest) {
        return;
    }
    newest = serial;
    emit finished(decode_names(names));
}

} // namespace motifs
