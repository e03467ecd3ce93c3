#pragma once
// The person chooser; its list comes later.
#include <QDialog>

#include <QList>

class TFormListaOsobXQ : public QDialog {
    Q_OBJECT
public:
    explicit TFormListaOsobXQ(QWidget* parent = nullptr);

    void Przygotuj() { Wyniki.clear(); }

    bool PojedynczyWybor = true;
    // Folder of the downloaded photos shown beside the list.
    QString FolderCache;
    QList<int> Wyniki;
};
