#pragma once
// The main window: caption, menus, preview and the commands on the current project.
#include <QMainWindow>

class TFormManager : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormManager(QWidget* parent = nullptr);
};
