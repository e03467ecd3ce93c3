#pragma once
// The choice of a picture by thumbnail, radio button or own file, shared by the background motif and the
// corner ornaments of the settings window: the built-in thumbnails and the own one are told apart by Tag.
#include <QFrame>
#include <QImage>
#include <array>
#include <map>

class QRadioButton;
class QToolButton;

// A thumbnail: a picture inside an outer panel whose colour marks the chosen one.
class TMiniatura : public QFrame {
    Q_OBJECT
public:
    TMiniatura(int tag, QSize size, QWidget* parent = nullptr);
    int Tag() const { return m_tag; }
    void UstawObraz(const QImage& image);
    const QImage& Obraz() const { return m_image; }
    // Drawn fitted into the box with a white background, as the own corner is shown.
    void UstawPlikDopasowany(const QString& file);
    void Oznacz(bool marked);
    bool Oznaczona() const { return m_marked; }

signals:
    void Klik(int tag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_tag;
    QSize m_size;
    QImage m_image;
    QString m_fittedFile;
    bool m_fitted = false;
    bool m_marked = false;
};

struct TRodzajObrazu {
    const char* Brak;       // "bez motywu"
    const char* Wbudowany;  // "motyw wbudowany"
    const char* Wlasny;     // "własny motyw"
    const char* Plik;       // built-in picture in the template store, "%1" the number
    int Liczba;             // numbers 1 .. Liczba, 9 skipped when Bez9
    bool Bez9;
    QSize Rozmiar;
    bool WlasnyDopasowany;  // the own picture fitted (corners) rather than stretched (motifs)
};

class TWyborObrazu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnTag = 109;

    TWyborObrazu(const TRodzajObrazu& rodzaj, QWidget* parent = nullptr);

    // Sets the radios from the project's type (-1 none, 0 own, n built-in n) and marks the thumbnail.
    void Wczytaj(int typ, const QString& ownFile);
    // -1 none, 0 own picture, else the built-in number.
    int Typ() const;
    QString PlikWlasny() const { return m_ownFile; }
    int Numer() const { return m_number; }

    // A thumbnail was clicked.
    void ImageClick(int tag);
    // A radio button was clicked.
    void RadioClick();
    // Own picture: choose (a file that is no readable picture changes nothing), remove.
    void WybierzWlasny();
    void UsunWlasny();
    // Shows the own picture; false (with the message) when the file is set but cannot be read.
    bool PokazWlasny();

    void OznaczWszystkie(bool marked);
    TMiniatura* Miniatura(int tag) const;

    std::array<QRadioButton*, 3> Radio{};  // none, built-in, own
    QToolButton* SpeedButtonWybierz;
    QToolButton* SpeedButtonUsun;

private:
    const TRodzajObrazu& m_rodzaj;
    std::map<int, TMiniatura*> m_thumbs;
    QString m_ownFile;
    int m_number = 1;
    bool m_loading = false;  // radio buttons being set: their handler leaves the thumbnails alone
};
