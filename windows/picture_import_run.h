#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include "export/picture_import.h"

class QTimer;
class QWidget;

namespace motifs {

/// One import of pictures run off the window's thread, so that the window never waits on a
/// decoder: a progress bar with Cancel shows once it has run half a second, and `done` is
/// called on the window's thread with the whole outcome, the scene only once it is whole.
class PictureImportRun final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const SceneImport& outcome, const Scene& scene)>;

    /// Starts at once; `name` is what the progress bar says is being read.
    PictureImportRun(QWidget* window, std::vector<std::string> paths, const ImportOptions& options,
                     const QString& name, Done done);
    /// Cancels a run still going and waits for its thread; `done` is then not called.
    ~PictureImportRun() override;

    PictureImportRun(const PictureImportRun&) = delete;
    PictureImportRun& operator=(const PictureImportRun&) = delete;

    bool running() const { return m_thread.joinable(); }
    /// The progress bar, once it exists (half a second into the run).
    QProgressDialog* progress() const { return m_progress; }
    /// How long the run waits before it shows its progress.
    static constexpr int Progress_Delay_Ms = 500;

private:
    void follow();
    void finish();

    QPointer<QWidget> m_window;
    QString m_name;
    Done m_done;
    ImportControl m_control;
    SceneImport m_outcome;
    Scene m_scene;
    std::thread m_thread;
    QTimer* m_timer;
    QPointer<QProgressDialog> m_progress;
    int m_ticks = 0;
};

} // namespace motifs
