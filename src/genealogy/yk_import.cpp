// The import entry and the reader of the Yakronik XML data file.
#include "genealogy/yk_baza.h"

#include "genealogy/yk_text.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

const QString kRootYK8 = QStringLiteral("BazaYK8");
const QString kRootVesk = QStringLiteral("BazaYKVesk");

struct ViewHash {
    size_t operator()(QStringView v) const noexcept { return qHash(v); }
};

// A failure while the elements are read; it names the element and its line.
struct ReadError {
    QString text;
};

// The attributes of one element, looked up by name without walking the list for every name.
// Names outside the table (the numbered ROD_i, DZI_i, DZI_i_ADOP) are kept aside and searched linearly.
class AttributeSlots {
public:
    explicit AttributeSlots(const QStringList& names)
        : names_(names)
    {
        for (int i = 0; i < names_.size(); ++i)
            index_.emplace(QStringView(names_.at(i)), i);
        values_.resize(size_t(names_.size()));
        stamps_.resize(size_t(names_.size()), 0);
    }

    int Slot(const QString& name) const
    {
        const auto it = index_.find(QStringView(name));
        return it == index_.end() ? -1 : it->second;
    }

    // Keeps the attributes: the values are views into them.
    void Load(QXmlStreamAttributes attributes)
    {
        attributes_ = std::move(attributes);
        ++stamp_;
        others_.clear();
        for (const QXmlStreamAttribute& a : std::as_const(attributes_)) {
            const QStringView name = a.qualifiedName();
            const auto it = index_.find(name);
            if (it == index_.end()) {
                others_.push_back({name, a.value()});
            } else if (stamps_[size_t(it->second)] != stamp_) { // the first of duplicate names wins
                stamps_[size_t(it->second)] = stamp_;
                values_[size_t(it->second)] = a.value();
            }
        }
    }

    bool Has(int slot) const { return slot >= 0 && stamps_[size_t(slot)] == stamp_; }
    QStringView Value(int slot) const { return values_[size_t(slot)]; }

    bool HasOther(QStringView name, QStringView* value = nullptr) const
    {
        for (const auto& [n, v] : others_) {
            if (n == name) {
                if (value)
                    *value = v;
                return true;
            }
        }
        return false;
    }

private:
    QXmlStreamAttributes attributes_;
    QStringList names_;
    std::unordered_map<QStringView, int, ViewHash> index_;
    std::vector<QStringView> values_;
    std::vector<quint64> stamps_;
    quint64 stamp_ = 0;
    std::vector<std::pair<QStringView, QStringView>> others_;
};

// One element of a data section, taken out of the XML reader.
struct RawElement {
    enum Kind { kOsoba, kRodzina, kZdjecie } kind;
    qint64 line;
    QXmlStreamAttributes attributes;
};

// Builds database records from the elements, in document order, on a thread of its own while the XML
// reader goes on; nothing else touches the database until the read is over.
class YKBuilder {
public:
    explicit YKBuilder(YK_Baza& baza)
        : baza_(baza)
        , osoba_(OsobaNames(baza))
        , rodzina_(RodzinaNames())
        , zdjecie_({QStringLiteral("ID"), QStringLiteral("Plik")})
    {
        for (const QString& name : baza_.AtrybutyNazwy)
            atrybuty_.emplace_back(name, osoba_.Slot(name));
    }

    // Throws ReadError on a value that does not convert.
    void Build(RawElement& e)
    {
        line_ = e.line;
        switch (e.kind) {
        case RawElement::kOsoba:
            element_ = QStringLiteral("Osoba");
            osoba_.Load(std::move(e.attributes));
            ReadOsoba(osoba_);
            break;
        case RawElement::kRodzina:
            element_ = QStringLiteral("Rodzina");
            rodzina_.Load(std::move(e.attributes));
            ReadRodzina(rodzina_);
            break;
        case RawElement::kZdjecie:
            element_ = QStringLiteral("Zdjecie");
            zdjecie_.Load(std::move(e.attributes));
            ReadZdjecie(zdjecie_);
            break;
        }
    }

    // Photos name entries that the persons registered, wherever the section stood.
    void ApplyPhotos()
    {
        for (const auto& [id, plik] : photos_) {
            if (YK_Miltimedia* entry = baza_.FindMultimedia(id))
                entry->Plik = plik;
        }
    }

private:
    enum OsobaSlot {
        kID, kImiePierwsze, kImieDrugie, kNazwisko, kRodowe, kDataur, kMiejsceur, kZmarla, kDatazg, kMiejscezg,
        kMiejscepochowku, kIdentyfikator, kPlec, kROD, kIdZdjecieDomyslne, kOsobaFixed
    };
    enum RodzinaSlot { kRID, kMaz, kZona, kTYPE_F, kSK_N, kSK_D, kSK_P, kEND, kEND_D, kEND_P, kDZI };

    static QStringList OsobaNames(const YK_Baza& baza)
    {
        QStringList names = {"ID", "ImiePierwsze", "ImieDrugie", "Nazwisko", "Rodowe", "Dataur", "Miejsceur",
                             "Zmarla", "Datazg", "Miejscezg", "Miejscepochowku", "Identyfikator", "Plec", "ROD",
                             "IdZdjecieDomyslne"};
        for (const QString& n : baza.AtrybutyNazwy) {
            if (!names.contains(n))
                names.append(n);
        }
        return names;
    }

    static QStringList RodzinaNames()
    {
        return {"ID", "Maz", "Zona", "TYPE_F", "SK_N", "SK_D", "SK_P", "END", "END_D", "END_P", "DZI"};
    }

    [[noreturn]] void Fail(const QString& what) const
    {
        throw ReadError{QStringLiteral("Błąd w elemencie <%1> w wierszu %2: %3")
                            .arg(element_)
                            .arg(line_)
                            .arg(what)};
    }

    int32_t ToInt(QStringView name, QStringView value) const
    {
        bool ok = false;
        const int32_t result = value.trimmed().toInt(&ok, 10);
        if (!ok)
            Fail(QStringLiteral("wartość \"%1\" atrybutu \"%2\" nie jest liczbą całkowitą")
                     .arg(value.toString(), name.toString()));
        return result;
    }

    bool IntAttr(const AttributeSlots& a, int slot, QStringView name, int32_t& out) const
    {
        if (!a.Has(slot))
            return false;
        out = ToInt(name, a.Value(slot));
        return true;
    }

    // Names and places repeat thousands of times: one shared copy of each keeps memory and allocations low.
    QString Text(QStringView value)
    {
        constexpr qsizetype kInternMax = 64;
        if (value.isEmpty())
            return QString();
        if (value.size() > kInternMax)
            return value.toString();
        const auto it = pool_.find(value);
        if (it != pool_.end())
            return it->second;
        QString text = value.toString();
        pool_.emplace(QStringView(text), text);
        return text;
    }

    void TextAttr(const AttributeSlots& a, int slot, QString& out)
    {
        if (a.Has(slot))
            out = Text(a.Value(slot));
    }

    static void DateAttr(const AttributeSlots& a, int slot, __YKData& out)
    {
        if (a.Has(slot))
            out.FromYKString(a.Value(slot).toString());
    }

    // The numbered attributes name + "_" + i for i = 1..count, each an integer that must be present.
    template <typename Add>
    void ReadNumbered(const AttributeSlots& a, const QString& name, int32_t count, Add add) const
    {
        for (int32_t i = 1; i <= count; ++i) {
            const QString numbered = name + QLatin1Char('_') + QString::number(i);
            QStringView value;
            if (name == QLatin1String("DZI") && a.HasOther(QString(numbered + QStringLiteral("_ADOP"))))
                continue; // an adopted child does not lead to the birth family
            if (!a.HasOther(numbered, &value))
                Fail(QStringLiteral("brak atrybutu \"%1\"").arg(numbered));
            add(ToInt(numbered, value));
        }
    }

    void ReadOsoba(const AttributeSlots& a)
    {
        YK_Osoba o;
        IntAttr(a, kID, u"ID", o.ID);
        TextAttr(a, kImiePierwsze, o.Imiona);
        if (baza_.CzytajDrugieImie && a.Has(kImieDrugie))
            o.Imiona = Text(TrimControl(o.Imiona + QLatin1Char(' ') + a.Value(kImieDrugie).toString()));
        TextAttr(a, kNazwisko, o.Nazwisko);
        TextAttr(a, kRodowe, o.Rodowe);
        DateAttr(a, kDataur, o.DataUr);
        TextAttr(a, kMiejsceur, o.MiejsceUr);
        IntAttr(a, kZmarla, u"Zmarla", o.Zmarla);
        DateAttr(a, kDatazg, o.DataZg);
        TextAttr(a, kMiejscezg, o.MiejsceZg);
        TextAttr(a, kMiejscepochowku, o.MiejscePochowku);
        if (a.Has(kIdentyfikator))
            o.Identyfikator = a.Value(kIdentyfikator).toString(); // mostly unique: not pooled
        IntAttr(a, kPlec, u"Plec", o.Plec);
        int32_t rod = 0;
        if (IntAttr(a, kROD, u"ROD", rod))
            ReadNumbered(a, QStringLiteral("ROD"), rod, [&o](int32_t id) { o.AddRodzina(id); });
        if (IntAttr(a, kIdZdjecieDomyslne, u"IdZdjecieDomyslne", o.IdZdjecia))
            baza_.AddMultimediaId(o.IdZdjecia);
        for (const auto& [name, slot] : atrybuty_) {
            if (a.Has(slot))
                o.AddAtr(name, a.Value(slot).toString());
        }
        o.MiejsceUr = baza_.MiejsceName(o.MiejsceUr);
        o.MiejsceZg = baza_.MiejsceName(o.MiejsceZg);
        o.MiejscePochowku = baza_.MiejsceName(o.MiejscePochowku);
        if (o.ID > baza_.LicznikId)
            baza_.LicznikId = o.ID;
        baza_.AddOsoba(std::move(o));
    }

    void ReadRodzina(const AttributeSlots& a)
    {
        YK_Rodzina r;
        IntAttr(a, kRID, u"ID", r.ID);
        IntAttr(a, kMaz, u"Maz", r.Maz);
        IntAttr(a, kZona, u"Zona", r.Zona);
        IntAttr(a, kTYPE_F, u"TYPE_F", r.TYPE_F);
        TextAttr(a, kSK_N, r.SK_N);
        DateAttr(a, kSK_D, r.SK_D);
        TextAttr(a, kSK_P, r.SK_P);
        IntAttr(a, kEND, u"END", r.END);
        DateAttr(a, kEND_D, r.END_D);
        TextAttr(a, kEND_P, r.END_P);
        int32_t dzi = 0;
        if (IntAttr(a, kDZI, u"DZI", dzi))
            ReadNumbered(a, QStringLiteral("DZI"), dzi, [&r](int32_t id) { r.AddDziecko(id); });
        r.SK_P = baza_.MiejsceName(r.SK_P);
        r.END_P = baza_.MiejsceName(r.END_P);
        baza_.AddRodzina(std::move(r));
    }

    void ReadZdjecie(const AttributeSlots& a)
    {
        int32_t id = -1;
        if (IntAttr(a, 0, u"ID", id) && a.Has(1))
            photos_.emplace_back(id, a.Value(1).toString());
    }

    YK_Baza& baza_;
    AttributeSlots osoba_;
    AttributeSlots rodzina_;
    AttributeSlots zdjecie_;
    std::vector<std::pair<int32_t, QString>> photos_;
    std::vector<std::pair<QString, int>> atrybuty_; // the attribute list with the slots of its names
    std::unordered_map<QStringView, QString, ViewHash> pool_; // keys view into their own values
    QString element_;
    qint64 line_ = 0;
};

// Hands batches of elements from the XML reader to the builder's thread, holding only a few at a time.
class BatchQueue {
public:
    using Batch = std::vector<RawElement>;

    void Push(Batch&& batch)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return batches_.size() < kMaxQueued; });
        batches_.push_back(std::move(batch));
        changed_.notify_all();
    }

    void Close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // False once the queue is closed and empty.
    bool Pop(Batch& batch)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !batches_.empty() || closed_; });
        if (batches_.empty())
            return false;
        batch = std::move(batches_.front());
        batches_.pop_front();
        changed_.notify_all();
        return true;
    }

private:
    static constexpr size_t kMaxQueued = 8;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> batches_;
    bool closed_ = false;
};

// Walks the document: the captions on the root, then the elements of the first section of each name.
class YKReader {
public:
    YKReader(QXmlStreamReader& xml, bool loadPhotos, BatchQueue& queue, const std::atomic<bool>& failed)
        : xml_(xml)
        , loadPhotos_(loadPhotos)
        , queue_(queue)
        , failed_(failed)
    {
    }

    void ReadCaptions(QString (&pola)[4])
    {
        const QXmlStreamAttributes attributes = xml_.attributes();
        for (int i = 0; i < 4; ++i) {
            pola[i].clear();
            const QString name = QStringLiteral("Pole%1").arg(i + 1);
            if (attributes.hasAttribute(name))
                pola[i] = attributes.value(name).toString();
        }
    }

    // Sections are read in file order; the builder keeps persons, families and photos apart.
    void ReadRoot()
    {
        bool seenOsoby = false, seenRodziny = false, seenZdjecia = false;
        while (!failed_ && xml_.readNextStartElement()) {
            const QStringView name = xml_.name();
            if (name == QLatin1String("Osoby") && !seenOsoby) {
                seenOsoby = true;
                ReadSection(u"Osoba", RawElement::kOsoba);
            } else if (name == QLatin1String("Rodziny") && !seenRodziny) {
                seenRodziny = true;
                ReadSection(u"Rodzina", RawElement::kRodzina);
            } else if (name == QLatin1String("Zdjecia") && !seenZdjecia && loadPhotos_) {
                seenZdjecia = true;
                ReadSection(u"Zdjecie", RawElement::kZdjecie);
            } else {
                xml_.skipCurrentElement();
            }
        }
        Flush();
    }

    // The element read last and its line, for messages about a document that breaks off after it.
    QString LastElement() const
    {
        return element_.isEmpty() ? QString() : QStringLiteral("<%1> z wiersza %2").arg(element_).arg(line_);
    }

private:
    static constexpr size_t kBatchSize = 512;

    void ReadSection(QStringView itemName, RawElement::Kind kind)
    {
        while (!failed_ && xml_.readNextStartElement()) {
            if (xml_.name() == itemName) {
                element_ = itemName.toString();
                line_ = xml_.lineNumber();
                batch_.push_back({kind, line_, xml_.attributes()});
                if (batch_.size() >= kBatchSize)
                    Flush();
            }
            xml_.skipCurrentElement();
        }
    }

    void Flush()
    {
        if (!batch_.empty())
            queue_.Push(std::move(batch_));
        batch_ = {};
        batch_.reserve(kBatchSize);
    }

    QXmlStreamReader& xml_;
    bool loadPhotos_;
    BatchQueue& queue_;
    const std::atomic<bool>& failed_;
    BatchQueue::Batch batch_;
    QString element_;
    qint64 line_ = 0;
};

QString XmlErrorText(const QXmlStreamReader& xml, const QString& lastElement = QString())
{
    QString text = QStringLiteral("Błąd XML w wierszu %1, kolumnie %2: %3")
                       .arg(xml.lineNumber())
                       .arg(xml.columnNumber())
                       .arg(xml.errorString());
    if (!lastElement.isEmpty())
        text += QStringLiteral(" (ostatni odczytany element: %1)").arg(lastElement);
    return text;
}

} // namespace

bool YK_Baza::Import(const QString& path, bool loadPhotos, const QString& photoCacheFolder)
{
    Zrodlo = 0;
    FolderCache = photoCacheFolder;
    if (!ImportowanyPlik.isEmpty() && path == ImportowanyPlik)
        return true;
    Clear();
    // The key is recorded only after a complete read, so that a failed file can be read again.
    ImportowanyPlik.clear();
    bool ok = false;
    if (QFileInfo(path).suffix().compare(QLatin1String("GED"), Qt::CaseInsensitive) == 0) {
        Zrodlo = 2;
        ok = ImportGedcom(path, loadPhotos);
    } else {
        Zrodlo = 1;
        ok = LoadYKFile(path, loadPhotos);
    }
    if (!ok) {
        Clear();
        return false;
    }
    ImportowanyPlik = path;
    OstatniPlik = path;
    return true;
}

bool YK_Baza::ImportGedcom(const QString& path, bool loadPhotos)
{
    // The single hand-over to the GEDCOM conversion.
    return ConvertGedcom(path, loadPhotos);
}

bool YK_Baza::LoadYKFile(const QString& path, bool loadPhotos)
{
    Clear();
    LicznikId = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LastError = QStringLiteral("Nie można otworzyć pliku [%1]: %2").arg(path, file.errorString());
        return false;
    }
    // Read whole: the reader decodes the bytes by the document's own encoding declaration.
    const QByteArray bytes = file.readAll();
    file.close();
    // Room for the records up front, guessed from the size (a person takes some 250 bytes or more);
    // capacity that stays unused is never touched.
    constexpr qsizetype kBytesPerPerson = 250;
    Reserve(int(std::min<qsizetype>(bytes.size() / kBytesPerPerson, 10'000'000)), 0);
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false); // data files use no namespaces
    if (!xml.readNextStartElement()) {
        LastError = xml.hasError() ? XmlErrorText(xml) : QStringLiteral("Plik nie zawiera danych XML.");
        return false;
    }
    if (xml.name() != kRootYK8 && xml.name() != kRootVesk) {
        LastError = QStringLiteral("Plik nie jest plikiem danych: brak elementu <%1> ani <%2> (jest <%3>).")
                        .arg(kRootYK8, kRootVesk, xml.name().toString());
        return false;
    }
    QString error;
    std::atomic<bool> failed = false;
    BatchQueue queue;
    YKReader reader(xml, loadPhotos, queue, failed);
    reader.ReadCaptions(Pola);
    YKBuilder builder(*this);
    std::thread building([&] {
        BatchQueue::Batch batch;
        while (queue.Pop(batch)) {
            if (failed)
                continue; // keep draining so that the reader never waits for room
            try {
                for (RawElement& e : batch)
                    builder.Build(e);
            } catch (const ReadError& e) {
                error = e.text;
                failed = true;
            }
        }
    });
    reader.ReadRoot();
    queue.Close();
    building.join();
    if (failed) {
        Clear();
        LastError = error;
        return false;
    }
    builder.ApplyPhotos();
    // The whole document must be well-formed, also after the root element.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        Clear();
        LastError = XmlErrorText(xml, reader.LastElement());
        return false;
    }
    OstatniPlik = path;
    return true;
}
