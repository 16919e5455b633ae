/*
 * Sets the main window's size limits and brings it up in the middle of its screen.
 */
#include "main_window.h"

#include <QScreen>

namespace orbilume::app {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setMinimumSize(minimumWindowSize);
    resize(initialWindowSize);
}

void MainWindow::showCentred()
{
    if (const QScreen *screen = this->screen()) {
        // Centres within the available area, which leaves out taskbars; without a screen the
        // position stays as it is.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

} // namespace orbilume::app
