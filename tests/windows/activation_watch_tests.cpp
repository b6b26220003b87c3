// The watch that tells a dialog it became the active window of the program again, the Load
// and Save dialogs' cue to take the scene anew.

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "dialog_test_support.h"
#include "test_main.h"
#include "windows/activation_watch.h"

namespace motifs::testing {

class ActivationWatchTests final : public QObject {
    Q_OBJECT

private slots:
    // Hidden and shown again, the window is newly active even though no other window of the
    // program took the focus in between (it went to another program, or nowhere): shown
    // again, a dialog takes the scene as it is now, not as it was when it was hidden.
    void shown_again_after_hiding_is_an_activation() {
        QWidget dialog;
        dialog.resize(100, 100);
        auto* watch = new ActivationWatch(&dialog);
        QSignalSpy activations(watch, &ActivationWatch::activated);

        open_window(&dialog);
        QTRY_COMPARE(activations.size(), 1);
        dialog.hide();
        // A window the watch does not count as the program's (as a message box, or another
        // program's window) has the focus meanwhile.
        QWidget elsewhere;
        elsewhere.setWindowModality(Qt::ApplicationModal);
        open_window(&elsewhere);
        elsewhere.hide();
        open_window(&dialog);
        QTRY_COMPARE(activations.size(), 2);
    }
};

} // namespace motifs::testing

MOTIFS_WINDOW_TEST_MAIN(motifs::testing::ActivationWatchTests)

#include "activation_watch_tests.moc"
