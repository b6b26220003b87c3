#include "windows/picture_import_run.h"

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace motifs {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Follow_Ms = 50;
constexpr int Progress_Steps = 1000;

} // namespace

PictureImportRun::PictureImportRun(QWidget* window, std::vector<std::string> paths,
                                   const ImportOptions& options, const QString& name, Done done)
    : QObject(window), m_window(window), m_name(name), m_done(std::move(done)),
      m_timer(new QTimer(this)) {
    m_control.pixels_left = Run_Pixels_Max;
    connect(m_timer, &QTimer::timeout, this, &PictureImportRun::follow);
    m_timer->start(Follow_Ms);
    m_thread = std::thread([this, paths = std::move(paths), options] {
        m_outcome = import_scene(paths, options, m_scene, {}, &m_control);
        // Back on the window's thread; the object outlives the call, as its destructor joins
        // this thread first.
        QMetaObject::invokeMethod(this, &PictureImportRun::finish, Qt::QueuedConnection);
    });
}

PictureImportRun::~PictureImportRun() {
    m_control.cancel = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    delete m_progress;
}

void PictureImportRun::follow() {
    ++m_ticks;
    if (m_progress == nullptr && m_ticks * Follow_Ms >= Progress_Delay_Ms && m_window) {
        m_progress = new QProgressDialog(u"Importing %1\u2026"_s.arg(m_name), u"Cancel"_s, 0,
                                         Progress_Steps, m_window);
        m_progress->setObjectName(u"import_progress"_s);
        m_progress->setWindowTitle(u"Import"_s);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
        connect(m_progress, &QProgressDialog::canceled, this, [this] { m_control.cancel = true; });
        m_progress->show();
    }
    if (m_progress != nullptr) {
        if (m_progress->wasCanceled()) {
            m_control.cancel = true;
        }
        const std::uint64_t total = m_control.bytes_total.load();
        const std::uint64_t read = std::min(m_control.bytes_read.load(), total);
        m_progress->setValue(total == 0 ? 0 : static_cast<int>(read * Progress_Steps / total));
    }
}

void PictureImportRun::finish() {
    m_thread.join();
    m_timer->stop();
    delete m_progress;
    // `done` may delete this run: nothing of it is used after.
    const Done done = m_done;
    const SceneImport outcome = m_outcome;
    const Scene scene = m_scene;
    done(outcome, scene);
}

} // namespace motifs
