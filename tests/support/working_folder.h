#pragma once
// Makes a folder the process's working folder while it lives, for tests of paths taken as written.
#include <QDir>
#include <QString>

class WorkingFolder {
public:
    explicit WorkingFolder(const QString& folder) : saved_(QDir::currentPath()) { ok_ = QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(saved_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    bool Ok() const { return ok_; }

private:
    QString saved_;
    bool ok_ = false;
};
