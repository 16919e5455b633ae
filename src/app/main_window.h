#pragma once

#include <QMainWindow>

namespace orbilume::app {

/// The program's one window: 1280 x 900 at first, never smaller than
/// 640 x 480, centred on the screen.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize initialWindowSize{1280, 900};
    static constexpr QSize minimumWindowSize{640, 480};

    explicit MainWindow(QWidget *parent = nullptr);

    /// Centres the window on its screen, shows it and gives it the focus.
    void showCentred();
};

} // namespace orbilume::app
