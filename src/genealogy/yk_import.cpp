// The import entry and the reader of the Yakronik XML data file.
#include "genealogy/yk_import.h"

#include "genealogy/yk_baza.h"
#include "genealogy/yk_import_split.h"
#include "genealogy/yk_text.h"
#include "services/regular_file.h"
#include "services/utilfunction.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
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

// The numbered attributes: ROD_i, DZI_i and DZI_i_ADOP.
enum class Numbered { kROD, kDZI, kDZI_ADOP };
constexpr int kNumberedKinds = 3;

// The attributes of one element, looked up by name without walking the list for every name. Of the names
// outside the table, the numbered ones are indexed by kind and number; the rest are not read.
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

    // The values are views into the attributes, which must outlive their use.
    void Load(const QXmlStreamAttributes& attributes)
    {
        ++stamp_;
        if (order_.size() < size_t(attributes.size()))
            order_.resize(size_t(attributes.size()), -1);
        for (qsizetype i = 0; i < attributes.size(); ++i) {
            const QXmlStreamAttribute& a = attributes.at(i);
            const QStringView name = a.qualifiedName();
            // Files write the attributes in the same order element after element: try the slot seen here last.
            int slot = order_[size_t(i)];
            if (slot < 0 || names_.at(slot) != name) {
                const auto it = index_.find(name);
                slot = it == index_.end() ? -1 : it->second;
                order_[size_t(i)] = slot;
            }
            if (slot < 0) {
                LoadNumbered(name, a.value(), attributes.size());
            } else if (stamps_[size_t(slot)] != stamp_) { // the first of duplicate names wins
                stamps_[size_t(slot)] = stamp_;
                values_[size_t(slot)] = a.value();
            }
        }
    }

    bool Has(int slot) const { return slot >= 0 && stamps_[size_t(slot)] == stamp_; }
    QStringView Value(int slot) const { return values_[size_t(slot)]; }

    // The attribute of the kind numbered i (from 1), when the element has it.
    bool HasNumbered(Numbered kind, int32_t i, QStringView* value = nullptr) const
    {
        const std::vector<Entry>& entries = numbered_[int(kind)];
        if (i < 1 || size_t(i) > entries.size() || entries[size_t(i) - 1].stamp != stamp_)
            return false;
        if (value)
            *value = entries[size_t(i) - 1].value;
        return true;
    }

private:
    struct Entry {
        quint64 stamp = 0;
        QStringView value;
    };

    // A number beyond the element's attribute count is never asked for: the numbers before it, each of which
    // must be there, would take more attributes than the element has.
    void LoadNumbered(QStringView name, QStringView value, qsizetype count)
    {
        const bool rod = name.startsWith(u"ROD_");
        if (!rod && !name.startsWith(u"DZI_"))
            return;
        QStringView digits = name.sliced(4);
        Numbered kind = rod ? Numbered::kROD : Numbered::kDZI;
        if (!rod && digits.endsWith(u"_ADOP")) {
            kind = Numbered::kDZI_ADOP;
            digits.chop(5);
        }
        // As the number is written in the name: decimal, without a sign or a leading zero.
        if (digits.isEmpty() || digits.size() > 9 || digits.front() == u'0')
            return;
        qsizetype i = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return;
            i = i * 10 + (c.unicode() - u'0');
        }
        if (i > count)
            return;
        std::vector<Entry>& entries = numbered_[int(kind)];
        if (entries.size() < size_t(i))
            entries.resize(size_t(i));
        Entry& entry = entries[size_t(i) - 1];
        if (entry.stamp != stamp_) // the first of duplicate names wins
            entry = {stamp_, value};
    }

    QStringList names_;
    std::unordered_map<QStringView, int, ViewHash> index_;
    std::vector<QStringView> values_;
    std::vector<quint64> stamps_;
    quint64 stamp_ = 0;
    std::vector<int> order_; // slot of the name last seen at each position
    std::vector<Entry> numbered_[kNumberedKinds]; // by kind, then number - 1
};

enum class ItemKind { kOsoba, kRodzina, kZdjecie };

// What the elements of the file give, in document order, before it joins the database.
struct YKRecords {
    std::vector<YK_Osoba> osoby;
    std::vector<YK_Rodzina> rodziny;
    std::vector<int32_t> photoIds;                   // the persons' default photos, in person order
    std::vector<std::pair<int32_t, QString>> photos; // the "Zdjecie" elements
    int32_t maxId = 0;

    // Fills the emptied database as reading the elements one by one would.
    void MoveInto(YK_Baza& baza)
    {
        baza.LicznikId = std::max(baza.LicznikId, maxId);
        // Persons and families are indexed apart from each other: a large file does both at once.
        constexpr size_t kIndexAloneMax = 10'000;
        if (rodziny.size() > kIndexAloneMax) {
            std::thread families([&] { baza.AddRodziny(std::move(rodziny)); });
            baza.AddOsoby(std::move(osoby));
            families.join();
        } else {
            baza.AddOsoby(std::move(osoby));
            baza.AddRodziny(std::move(rodziny));
        }
        for (int32_t id : photoIds)
            baza.AddMultimediaId(id);
        // Photos name entries that the persons registered, wherever the section stood.
        for (const auto& [id, plik] : photos) {
            if (YK_Miltimedia* entry = baza.FindMultimedia(id))
                entry->Plik = plik;
        }
    }
};

// Where a builder puts the records: appended to whole vectors, or, for a piece of a file read in pieces,
// into the places kept for that piece in them.
class RecordSink {
public:
    explicit RecordSink(YKRecords& records)
        : records_(records)
    {
    }

    RecordSink(YKRecords& records, std::span<YK_Osoba> osoby, std::span<YK_Rodzina> rodziny)
        : records_(records)
        , placing_(true)
        , osoby_(osoby)
        , rodziny_(rodziny)
    {
    }

    // False when there was no place for a record.
    bool AddOsoba(YK_Osoba&& o)
    {
        records_.maxId = std::max(records_.maxId, o.ID);
        return Add(std::move(o), records_.osoby, osoby_, osobyPlaced_);
    }
    bool AddRodzina(YK_Rodzina&& r) { return Add(std::move(r), records_.rodziny, rodziny_, rodzinyPlaced_); }
    void AddPhotoId(int32_t id) { records_.photoIds.push_back(id); }
    void AddPhoto(int32_t id, QString plik) { records_.photos.emplace_back(id, std::move(plik)); }

    // Every place kept was filled.
    bool Full() const { return osobyPlaced_ == osoby_.size() && rodzinyPlaced_ == rodziny_.size(); }

private:
    template <typename T>
    bool Add(T&& record, std::vector<T>& all, std::span<T> places, size_t& placed)
    {
        if (!placing_) {
            all.push_back(std::move(record));
            return true;
        }
        if (placed >= places.size())
            return false;
        places[placed++] = std::move(record);
        return true;
    }

    YKRecords& records_;
    bool placing_ = false;
    std::span<YK_Osoba> osoby_;
    std::span<YK_Rodzina> rodziny_;
    size_t osobyPlaced_ = 0;
    size_t rodzinyPlaced_ = 0;
};

// Builds records from the elements, in document order. It reads the database's settings only, so that
// several builders can work on parts of one file at once.
class YKBuilder {
public:
    explicit YKBuilder(const YK_Baza& baza)
        : baza_(baza)
        , osoba_(OsobaNames(baza))
        , rodzina_(RodzinaNames())
        , zdjecie_({QStringLiteral("ID"), QStringLiteral("Plik")})
    {
        for (const QString& name : baza_.AtrybutyNazwy)
            atrybuty_.emplace_back(name, osoba_.Slot(name));
    }

    // Throws ReadError on a value that does not convert.
    void Build(ItemKind kind, const QXmlStreamAttributes& attributes, qint64 line, RecordSink& out)
    {
        line_ = line;
        switch (kind) {
        case ItemKind::kOsoba:
            element_ = u"Osoba";
            osoba_.Load(attributes);
            ReadOsoba(osoba_, out);
            break;
        case ItemKind::kRodzina:
            element_ = u"Rodzina";
            rodzina_.Load(attributes);
            ReadRodzina(rodzina_, out);
            break;
        case ItemKind::kZdjecie:
            element_ = u"Zdjecie";
            zdjecie_.Load(attributes);
            ReadZdjecie(zdjecie_, out);
            break;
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
                            .arg(element_.toString())
                            .arg(line_)
                            .arg(what)};
    }

    // Plain decimal numbers, as the files write them, without the general conversion.
    static bool PlainInt(QStringView value, int32_t& out)
    {
        constexpr qsizetype kMaxDigits = 9; // stays within 32 bits
        const qsizetype sign = !value.isEmpty() && value.front() == u'-' ? 1 : 0;
        const qsizetype digits = value.size() - sign;
        if (digits < 1 || digits > kMaxDigits)
            return false;
        int32_t result = 0;
        for (qsizetype i = sign; i < value.size(); ++i) {
            const char16_t c = value[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            result = result * 10 + int32_t(c - u'0');
        }
        out = sign ? -result : result;
        return true;
    }

    static bool ConvertInt(QStringView value, int32_t& out)
    {
        if (PlainInt(value, out))
            return true;
        bool ok = false;
        out = value.trimmed().toInt(&ok, 10);
        return ok;
    }

    [[noreturn]] void FailNotInt(QStringView name, QStringView value) const
    {
        Fail(QStringLiteral("wartość \"%1\" atrybutu \"%2\" nie jest liczbą całkowitą")
                 .arg(value.toString(), name.toString()));
    }

    int32_t ToInt(QStringView name, QStringView value) const
    {
        int32_t result = 0;
        if (!ConvertInt(value, result))
            FailNotInt(name, value);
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
        value = UTILCutText(value, kDataTextMaxChars);
        if (HasControlChars(value)) {
            blanked_ = BlankControls(value);
            value = blanked_;
        }
        if (value.size() > kInternMax)
            return value.toString();
        const auto it = pool_.constFind(value);
        if (it != pool_.cend())
            return *it;
        QString text = value.toString();
        pool_.insert(QStringView(text), text);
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
            out.FromYKString(a.Value(slot));
    }

    // The numbered attributes ROD_i or DZI_i for i = 1..count, each an integer that must be present.
    template <typename Add>
    void ReadNumbered(const AttributeSlots& a, Numbered kind, int32_t count, Add add)
    {
        const auto name = [kind](int32_t i) {
            return (kind == Numbered::kROD ? QStringLiteral("ROD_") : QStringLiteral("DZI_")) + QString::number(i);
        };
        for (int32_t i = 1; i <= count; ++i) {
            QStringView value;
            if (kind == Numbered::kDZI && a.HasNumbered(Numbered::kDZI_ADOP, i))
                continue; // an adopted child does not lead to the birth family
            if (!a.HasNumbered(kind, i, &value))
                Fail(QStringLiteral("brak atrybutu \"%1\"").arg(name(i)));
            int32_t id = 0;
            if (!ConvertInt(value, id))
                FailNotInt(name(i), value);
            add(id);
        }
    }

    void ReadOsoba(const AttributeSlots& a, RecordSink& out)
    {
        YK_Osoba o;
        IntAttr(a, kID, u"ID", o.ID);
        TextAttr(a, kImiePierwsze, o.Imiona);
        if (baza_.CzytajDrugieImie && a.Has(kImieDrugie)) {
            joined_.resize(0); // keeps the capacity
            joined_ += o.Imiona;
            joined_ += QLatin1Char(' ');
            joined_ += a.Value(kImieDrugie);
            o.Imiona = Text(TrimControlView(joined_));
        }
        TextAttr(a, kNazwisko, o.Nazwisko);
        TextAttr(a, kRodowe, o.Rodowe);
        DateAttr(a, kDataur, o.DataUr);
        TextAttr(a, kMiejsceur, o.MiejsceUr);
        IntAttr(a, kZmarla, u"Zmarla", o.Zmarla);
        DateAttr(a, kDatazg, o.DataZg);
        TextAttr(a, kMiejscezg, o.MiejsceZg);
        TextAttr(a, kMiejscepochowku, o.MiejscePochowku);
        if (a.Has(kIdentyfikator))
            o.Identyfikator = DataText(a.Value(kIdentyfikator)); // mostly unique: not pooled
        IntAttr(a, kPlec, u"Plec", o.Plec);
        int32_t rod = 0;
        if (IntAttr(a, kROD, u"ROD", rod))
            ReadNumbered(a, Numbered::kROD, rod, [&o](int32_t id) { o.AddRodzina(id); });
        if (IntAttr(a, kIdZdjecieDomyslne, u"IdZdjecieDomyslne", o.IdZdjecia) && o.IdZdjecia != -1)
            out.AddPhotoId(o.IdZdjecia);
        o.Atrybuty.reserve(size_t(std::count_if(atrybuty_.begin(), atrybuty_.end(),
                                                [&a](const auto& atrybut) { return a.Has(atrybut.second); })));
        for (const auto& [name, slot] : atrybuty_) {
            if (a.Has(slot))
                o.AddAtr(name, slot == kIdentyfikator ? o.Identyfikator : AtrText(slot, a.Value(slot)));
        }
        o.MiejsceUr = baza_.MiejsceName(o.MiejsceUr);
        o.MiejsceZg = baza_.MiejsceName(o.MiejsceZg);
        o.MiejscePochowku = baza_.MiejsceName(o.MiejscePochowku);
        if (!out.AddOsoba(std::move(o)))
            Fail(QStringLiteral("za dużo elementów"));
    }

    // The person's id is unique and not worth pooling; other values often repeat.
    QString AtrText(int slot, QStringView value)
    {
        if (slot == kID)
            return DataText(value);
        return Text(value);
    }

    void ReadRodzina(const AttributeSlots& a, RecordSink& out)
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
            ReadNumbered(a, Numbered::kDZI, dzi, [&r](int32_t id) { r.AddDziecko(id); });
        r.SK_P = baza_.MiejsceName(r.SK_P);
        r.END_P = baza_.MiejsceName(r.END_P);
        if (!out.AddRodzina(std::move(r)))
            Fail(QStringLiteral("za dużo elementów"));
    }

    void ReadZdjecie(const AttributeSlots& a, RecordSink& out)
    {
        int32_t id = -1;
        if (IntAttr(a, 0, u"ID", id) && a.Has(1))
            out.AddPhoto(id, DataText(a.Value(1)));
    }

    const YK_Baza& baza_;
    AttributeSlots osoba_;
    AttributeSlots rodzina_;
    AttributeSlots zdjecie_;
    std::vector<std::pair<QString, int>> atrybuty_; // the attribute list with the slots of its names
    QHash<QStringView, QString> pool_; // keys view into their own values
    QString joined_;
    QString blanked_;
    QStringView element_;
    qint64 line_ = 0;
};

// One element of a data section, taken out of the XML reader.
struct RawElement {
    ItemKind kind;
    qint64 line;
    QXmlStreamAttributes attributes;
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

// Which item a section's elements are and whether they are read: the first section of each name only,
// photos only when asked.
class SectionChooser {
public:
    explicit SectionChooser(bool loadPhotos)
        : loadPhotos_(loadPhotos)
    {
    }

    std::optional<ItemKind> Choose(QStringView name)
    {
        if (name == QLatin1String("Osoby") && !seenOsoby_) {
            seenOsoby_ = true;
            return ItemKind::kOsoba;
        }
        if (name == QLatin1String("Rodziny") && !seenRodziny_) {
            seenRodziny_ = true;
            return ItemKind::kRodzina;
        }
        if (name == QLatin1String("Zdjecia") && !seenZdjecia_ && loadPhotos_) {
            seenZdjecia_ = true;
            return ItemKind::kZdjecie;
        }
        return std::nullopt;
    }

private:
    bool loadPhotos_;
    bool seenOsoby_ = false;
    bool seenRodziny_ = false;
    bool seenZdjecia_ = false;
};

QStringView ItemName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::kOsoba: return u"Osoba";
    case ItemKind::kRodzina: return u"Rodzina";
    case ItemKind::kZdjecie: return u"Zdjecie";
    }
    return {};
}

// Makes n records at once in fresh memory.
template <typename T>
void MakeRecords(std::vector<T>& records, size_t n)
{
    records.reserve(n);
    AdviseHugePages(records.data(), n * sizeof(T));
    records.resize(n);
}

QByteArrayView ItemNameOfSection(QByteArrayView section)
{
    if (section == "Osoby")
        return "Osoba";
    if (section == "Rodziny")
        return "Rodzina";
    if (section == "Zdjecia")
        return "Zdjecie";
    return {};
}

void ReadCaptions(const QXmlStreamReader& xml, QString (&pola)[4])
{
    const QXmlStreamAttributes attributes = xml.attributes();
    for (int i = 0; i < 4; ++i) {
        pola[i].clear();
        const QString name = QStringLiteral("Pole%1").arg(i + 1);
        if (attributes.hasAttribute(name))
            pola[i] = DataText(attributes.value(name));
    }
}

// Data files use no namespaces, and no reference may make more characters than it takes in the file: the
// reader never makes text that the file does not hold.
void PrepareReader(QXmlStreamReader& xml)
{
    xml.setNamespaceProcessing(false);
    xml.setEntityExpansionLimit(0);
}

// The text the XML reader makes from a file, held to a small multiple of the file's size whatever the file
// declares: attribute defaults of a document type, or anything else a declaration could expand, are refused
// once they pass it. A data file's text takes at most one character per byte. Elements nested deeper than
// data files ever are are refused too: the XML reader keeps every open element, which a file of nothing but
// start tags would make take many times its size.
class TextBound {
public:
    explicit TextBound(qsizetype fileBytes)
        : left_(kTextPerByteMax * qint64(fileBytes) + kTextExtraMax)
    {
    }

    QXmlStreamReader::TokenType Next(QXmlStreamReader& xml)
    {
        const QXmlStreamReader::TokenType token = xml.readNext();
        qint64 made = 0;
        if (token == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute& a : xml.attributes())
                made += a.qualifiedName().size() + a.value().size();
            if (++depth_ > kYKDepthMax && refusal_.isEmpty())
                return Refuse(xml, DepthMessage(xml.lineNumber()));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth_;
        } else {
            made = xml.text().size();
        }
        left_ -= made;
        if (left_ < 0 && refusal_.isEmpty())
            return Refuse(xml, kOverMsg);
        return token;
    }

    // As QXmlStreamReader::readNextStartElement and skipCurrentElement, within the bound.
    bool NextStartElement(QXmlStreamReader& xml)
    {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = Next(xml);
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid)
                return false;
        }
        return false;
    }

    void SkipCurrentElement(QXmlStreamReader& xml)
    {
        for (int depth = 1; depth > 0 && !xml.atEnd();) {
            const QXmlStreamReader::TokenType token = Next(xml);
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::Invalid)
                return;
        }
    }

    // The message of a file refused by the bound; empty while it holds.
    const QString& Refusal() const { return refusal_; }

    static inline const QString kOverMsg =
        QStringLiteral("Plik nie jest plikiem danych: jego deklaracje rozwijają się w tekst wielokrotnie dłuższy niż plik.");

private:
    static constexpr qint64 kTextPerByteMax = 4;
    static constexpr qint64 kTextExtraMax = 4096;

    QXmlStreamReader::TokenType Refuse(QXmlStreamReader& xml, const QString& message)
    {
        refusal_ = message;
        xml.raiseError(message);
        return QXmlStreamReader::Invalid;
    }

    static QString DepthMessage(qint64 line)
    {
        return QStringLiteral("Plik nie jest plikiem danych: w wierszu %1 elementy są zagnieżdżone głębiej niż %2 poziomy.")
            .arg(line)
            .arg(kYKDepthMax);
    }

    qint64 left_;
    int depth_ = 0;
    QString refusal_;
};

// Walks the document: the elements of the sections that are read, handed on in batches.
class YKReader {
public:
    YKReader(QXmlStreamReader& xml, TextBound& bound, bool loadPhotos, BatchQueue& queue,
             const std::atomic<bool>& failed)
        : xml_(xml)
        , bound_(bound)
        , chooser_(loadPhotos)
        , queue_(queue)
        , failed_(failed)
    {
    }

    // Sections are read in file order; the records keep persons, families and photos apart.
    void ReadRoot()
    {
        while (!failed_ && bound_.NextStartElement(xml_)) {
            if (const std::optional<ItemKind> kind = chooser_.Choose(xml_.name()))
                ReadSection(*kind);
            else
                bound_.SkipCurrentElement(xml_);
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

    void ReadSection(ItemKind kind)
    {
        const QStringView itemName = ItemName(kind);
        while (!failed_ && bound_.NextStartElement(xml_)) {
            if (xml_.name() == itemName) {
                element_ = itemName.toString();
                line_ = xml_.lineNumber();
                batch_.push_back({kind, line_, xml_.attributes()});
                if (batch_.size() >= kBatchSize)
                    Flush();
            }
            bound_.SkipCurrentElement(xml_);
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
    TextBound& bound_;
    SectionChooser chooser_;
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

char16_t Unit(char c)
{
    return uchar(c);
}

char16_t Unit(QChar c)
{
    return c.unicode();
}

// What the prolog of a document says before the XML reader sees it.
struct Prolog {
    bool entities = false;      // the document type declares an entity
    QStringList encodings;      // every encoding named by an XML declaration, as written
    std::vector<qsizetype> encodingsAt; // where each of them starts in the text scanned
};

// Reads the prolog as the XML reader will read it. The reader expands every reference to a declared entity, and
// the expansions of a few small ones can exceed any memory; it also switches to the encoding that a declaration
// names, so the encodings named are told too. Real data files declare no entity.
template <typename View>
Prolog ScanProlog(View text)
{
    const qsizetype n = text.size();
    const auto at = [&](qsizetype k) -> char16_t { return k < n ? Unit(text[k]) : 0; };
    const auto upper = [&](qsizetype k) {
        const char16_t c = at(k);
        return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    };
    const auto startsWith = [&](qsizetype k, std::string_view s) {
        for (size_t j = 0; j < s.size(); ++j) {
            if (upper(k + qsizetype(j)) != char16_t(s[j]))
                return false;
        }
        return true;
    };
    // The first s from k on, before end; end when there is none.
    const auto find = [&](qsizetype k, std::string_view s, qsizetype end) {
        while (k < end && !startsWith(k, s))
            ++k;
        return k;
    };
    const auto after = [&](qsizetype k, std::string_view s) { return std::min(n, find(k, s, n) + qsizetype(s.size())); };
    const auto isBlank = [&](qsizetype k) {
        const char16_t c = at(k);
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    Prolog prolog;
    // Every "encoding" pseudo-attribute of the declaration between begin and end; one that cannot be read names
    // no encoding the reader takes.
    const auto readEncodings = [&](qsizetype begin, qsizetype end) {
        for (qsizetype k = find(begin, "ENCODING", end); k < end; k = find(k, "ENCODING", end)) {
            k += 8;
            while (k < end && isBlank(k))
                ++k;
            QString name;
            qsizetype nameAt = k;
            if (at(k) == u'=') {
                for (++k; k < end && isBlank(k);)
                    ++k;
                const char16_t quote = at(k);
                if (quote == u'"' || quote == u'\'') {
                    nameAt = k + 1;
                    for (++k; k < end && at(k) != quote; ++k)
                        name += QChar(at(k));
                }
            }
            prolog.encodings.append(name);
            prolog.encodingsAt.push_back(nameAt);
        }
    };
    qsizetype i = at(0) == 0xFEFF ? 1 : 0;
    for (;;) {
        while (i < n && at(i) <= 0x20)
            ++i;
        if (startsWith(i, "<?")) {
            const qsizetype end = find(i + 2, "?>", n);
            if (startsWith(i + 2, "XML") && (isBlank(i + 5) || startsWith(i + 5, "?>")))
                readEncodings(i + 5, end);
            i = std::min(n, end + 2);
        } else if (startsWith(i, "<!--")) {
            i = after(i + 4, "-->");
        } else if (startsWith(i, "<!DOCTYPE")) {
            break;
        } else {
            return prolog; // the root, or what the XML reader refuses by itself
        }
    }
    bool subset = false;
    for (i += 9; i < n;) {
        const char16_t c = at(i);
        if (c == u'"' || c == u'\'') { // a literal may hold anything, also "]" and ">"
            ++i;
            while (i < n && at(i) != c)
                ++i;
            ++i;
        } else if (!subset) {
            if (c == u'>')
                return prolog;
            subset = c == u'[';
            ++i;
        } else if (startsWith(i, "<!--")) {
            i = after(i + 4, "-->");
        } else if (startsWith(i, "<?")) {
            i = after(i + 2, "?>");
        } else if (startsWith(i, "<!ENTITY")) {
            prolog.entities = true;
            return prolog;
        } else {
            subset = c != u']';
            ++i;
        }
    }
    return prolog;
}

// The encoding the first bytes show (UTF-16 and UTF-32 by their byte order mark or by how "<" is written),
// or none for the encodings that keep ASCII.
std::optional<QStringConverter::Encoding> UnicodeFormOf(const QByteArray& bytes)
{
    const auto guessed = QStringConverter::encodingForData(bytes.first(std::min<qsizetype>(bytes.size(), 4)), u'<');
    if (guessed && *guessed == QStringConverter::Utf8)
        return std::nullopt;
    return guessed;
}

// The encoding a decoder stands for, when it is one the converter has by itself (UTF-8, UTF-16, UTF-32).
std::optional<QStringConverter::Encoding> BuiltInEncodingOf(const QStringDecoder& decoder)
{
    const char* name = decoder.name();
    return name ? QStringConverter::encodingForName(name) : std::nullopt;
}

// Whether the decoder reads every byte alone as one character, whatever stands before it, and the characters a
// document's markup is written in (printable ASCII, tab, CR, LF) as themselves and from no other byte (HP Roman-8
// reads one as "-", which could close a comment that the scan of the bytes sees open). Control bytes may read
// otherwise (the DOS code pages swap a few): no document holds them.
bool ReadsAsciiOneByteACharacter(QStringDecoder& decoder)
{
    const auto isMarkup = [](char16_t c) { return (c >= 0x20 && c < 0x7F) || c == u'\t' || c == u'\r' || c == u'\n'; };
    QByteArray all(256, '\0');
    QString alone;
    for (int b = 0; b < 256; ++b) {
        all[b] = char(b);
        decoder.resetState();
        const QString c = decoder.decode(all.sliced(b, 1));
        if (c.size() != 1)
            return false;
        if (isMarkup(char16_t(b)) ? c.front().unicode() != b : isMarkup(c.front().unicode()))
            return false;
        alone += c;
    }
    decoder.resetState();
    return decoder.decode(all) == alone;
}

// Whether the XML reader reads the file in a declared encoding as the prolog was scanned. The decoder must know
// the encoding; a file whose first bytes show no UTF-16 or UTF-32 form was scanned byte by byte, so the encoding
// must be UTF-8 or read every ASCII byte as that character, one byte a character (UTF-7, EBCDIC and the
// encodings of several bytes a character do not); a UTF-16 or UTF-32 file is read as its first bytes show, and
// its declaration must name that form (UCS-2 and Unicode are UTF-16 to the decoder).
bool IsReadableEncoding(QStringView declared, std::optional<QStringConverter::Encoding> form)
{
    // A name as XML writes one: no options of the converter's own syntax reach it.
    const auto nameCharacter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
               || c == u'_' || c == u'-';
    };
    if (declared.isEmpty() || !declared.front().isLetter() || !std::all_of(declared.begin(), declared.end(), nameCharacter))
        return false;
    QStringDecoder decoder(declared.toLatin1().constData());
    if (!decoder.isValid())
        return false;
    const std::optional<QStringConverter::Encoding> builtIn = BuiltInEncodingOf(decoder);
    const auto among = [&](std::initializer_list<QStringConverter::Encoding> forms) {
        return builtIn && std::find(forms.begin(), forms.end(), *builtIn) != forms.end();
    };
    using E = QStringConverter::Encoding;
    if (!form)
        return among({E::Utf8}) || ReadsAsciiOneByteACharacter(decoder);
    switch (*form) {
    case E::Utf16:
    case E::Utf16LE:
    case E::Utf16BE:
        return among({E::Utf16, E::Utf16LE, E::Utf16BE});
    case E::Utf32:
    case E::Utf32LE:
    case E::Utf32BE:
        return among({E::Utf32, E::Utf32LE, E::Utf32BE});
    default:
        return false;
    }
}

// A declared encoding as a message may show it: one short line.
QString ShownEncoding(const QString& declared)
{
    constexpr qsizetype kShownMaxChars = 40;
    return BlankControls(UTILCutText(declared, kShownMaxChars));
}

// Refuses, with the message, a document whose prolog would let the XML reader make text without bound or read
// it otherwise than it was scanned.
bool PrologAllowed(const Prolog& prolog, std::optional<QStringConverter::Encoding> form, QString& error)
{
    for (const QString& declared : prolog.encodings) {
        if (!IsReadableEncoding(declared, form)) {
            error = QStringLiteral("Plik nie jest plikiem danych: nieobsługiwane kodowanie \"%1\".")
                        .arg(ShownEncoding(declared));
            return false;
        }
    }
    if (prolog.entities) {
        error = QStringLiteral("Plik nie jest plikiem danych: deklaracja <!DOCTYPE> zawiera encje.");
        return false;
    }
    return true;
}

// A UTF-16 or UTF-32 document becomes the UTF-8 document of the same text, whose declaration names UTF-8, and is
// read as such a file is, also in pieces. Its bytes give way to the decoded text and that to the UTF-8 bytes, so
// that the file is never held in more than two forms at once. False, with the message, when its prolog is refused;
// other documents are left as they are.
bool ToUtf8Document(QByteArray& bytes, QString& error)
{
    const std::optional<QStringConverter::Encoding> form = UnicodeFormOf(bytes);
    if (!form)
        return true;
    QString text = QStringDecoder(*form).decode(bytes);
    bytes = QByteArray();
    const Prolog prolog = ScanProlog(QStringView(text));
    if (!PrologAllowed(prolog, form, error))
        return false;
    for (qsizetype i = prolog.encodings.size(); i-- > 0;)
        text.replace(prolog.encodingsAt[size_t(i)], prolog.encodings[i].size(), QStringLiteral("UTF-8"));
    bytes = text.toUtf8();
    return true;
}

// The prolog of a document of single bytes or UTF-8 (ToUtf8Document has made one of every other).
bool CheckProlog(const QByteArray& bytes, QString& error)
{
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return PrologAllowed(ScanProlog(QByteArrayView(bytes).sliced(bom)), UnicodeFormOf(bytes), error);
}

// Refuses, with the message, a document that gives an element more attributes than data files ever do, before
// the XML reader takes the time to check them all against each other.
bool CheckAttributeCounts(const QByteArray& bytes, QString& error)
{
    const YKAttributeFlood flood = FindYKAttributeFlood(bytes);
    if (flood.line == 0)
        return true;
    error = flood.declared
                ? QStringLiteral("Plik nie jest plikiem danych: w wierszu %1 deklaracja <!DOCTYPE> określa łącznie "
                                 "więcej niż %2 atrybutów.")
                : QStringLiteral("Plik nie jest plikiem danych: w wierszu %1 element ma więcej niż %2 atrybutów.");
    error = error.arg(flood.line).arg(flood.declared ? kYKDeclaredAttributesMax : kYKAttributesMax);
    return false;
}

// Reads the whole document with one XML reader, building the records on a second thread meanwhile.
// Sets the captions when the root is found; on failure the error text says why.
bool ReadWhole(const QByteArray& bytes, YK_Baza& baza, bool loadPhotos, YKRecords& records, QString& error)
{
    // Room for the persons up front, guessed from the size (a person takes some 250 bytes or more);
    // capacity that stays unused is never touched.
    constexpr qsizetype kBytesPerPerson = 250;
    if (!CheckProlog(bytes, error) || !CheckAttributeCounts(bytes, error))
        return false;
    records.osoby.reserve(size_t(std::min<qsizetype>(bytes.size() / kBytesPerPerson, 10'000'000)));
    QXmlStreamReader xml;
    PrepareReader(xml);
    xml.addData(bytes);
    TextBound bound(bytes.size());
    if (!bound.NextStartElement(xml)) {
        error = !bound.Refusal().isEmpty() ? bound.Refusal()
                : xml.hasError()            ? XmlErrorText(xml)
                                            : QStringLiteral("Plik nie zawiera danych XML.");
        return false;
    }
    if (xml.name() != kRootYK8 && xml.name() != kRootVesk) {
        error = QStringLiteral("Plik nie jest plikiem danych: brak elementu <%1> ani <%2> (jest <%3>).")
                    .arg(kRootYK8, kRootVesk, xml.name().toString());
        return false;
    }
    ReadCaptions(xml, baza.Pola);
    std::atomic<bool> failed = false;
    BatchQueue queue;
    YKReader reader(xml, bound, loadPhotos, queue, failed);
    YKBuilder builder(baza);
    RecordSink sink(records);
    std::thread building([&] {
        BatchQueue::Batch batch;
        while (queue.Pop(batch)) {
            if (failed)
                continue; // keep draining so that the reader never waits for room
            try {
                for (const RawElement& e : batch)
                    builder.Build(e.kind, e.attributes, e.line, sink);
            } catch (const ReadError& e) {
                error = e.text;
                failed = true;
            }
        }
    });
    reader.ReadRoot();
    queue.Close();
    building.join();
    if (failed)
        return false;
    // The whole document must be well-formed, also after the root element.
    while (!xml.atEnd())
        bound.Next(xml);
    if (xml.hasError()) {
        error = !bound.Refusal().isEmpty() ? bound.Refusal() : XmlErrorText(xml, reader.LastElement());
        return false;
    }
    return true;
}


// How a piece's bytes become a document of their own: as they are, or through the file's single-byte
// encoding into UTF-8.
struct PieceEncoding {
    QByteArray name; // empty for UTF-8
};

// The encoding the pieces can be decoded with alone, or none when the document must be read whole.
std::optional<PieceEncoding> PieceEncodingOf(const QByteArray& bytes, QStringView declared)
{
    const auto guessed = QStringConverter::encodingForData(bytes.first(std::min<qsizetype>(bytes.size(), 4)), u'<');
    if (guessed && *guessed != QStringConverter::Utf8)
        return std::nullopt;
    if (declared.isEmpty() || declared.compare(u"UTF-8", Qt::CaseInsensitive) == 0)
        return PieceEncoding{};
    if (guessed) // a UTF-8 byte order mark and another declared encoding
        return std::nullopt;
    // Only an encoding of one byte per character that keeps ASCII can be decoded piece by piece.
    const QByteArray name = declared.toUtf8();
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return std::nullopt;
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString decoded = decoder(all);
    if (decoded.size() != 256)
        return std::nullopt;
    for (int i = 0; i < 128; ++i) {
        if (decoded.at(i).unicode() != i)
            return std::nullopt;
    }
    return PieceEncoding{name};
}

// Reads the document in pieces on several threads. False when it cannot (a document of a shape that the
// split does not take, an error anywhere): the caller then reads the document whole, which also gives the
// exact error. The records are those the whole read would give.
bool ReadInPieces(const QByteArray& bytes, const YK_Baza& baza, bool loadPhotos, qsizetype pieceBytes,
                  int threads, YKRecords& records, QString (&pola)[4])
{
    YKSplit split;
    if (!SplitYKDocument(bytes, pieceBytes, split, ItemNameOfSection) || split.pieces.size() < 2)
        return false;

    // The skeleton: the root, its captions, the sections in order, and the well-formedness of all but the
    // sections' contents.
    QXmlStreamReader xml(split.skeleton);
    PrepareReader(xml);
    QString declared; // told only while the reader stands on the declaration
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
        if (xml.tokenType() != QXmlStreamReader::StartDocument)
            continue;
        declared = xml.documentEncoding().toString();
        // The whole read refuses it and says why.
        if (!declared.isEmpty() && !IsReadableEncoding(declared, UnicodeFormOf(bytes)))
            return false;
    }
    if (!xml.isStartElement() || (xml.name() != kRootYK8 && xml.name() != kRootVesk))
        return false;
    QString captions[4];
    ReadCaptions(xml, captions);
    SectionChooser chooser(loadPhotos);
    std::vector<std::optional<ItemKind>> kinds;
    while (xml.readNextStartElement()) {
        if (kinds.size() >= split.sections.size())
            return false;
        kinds.push_back(chooser.Choose(xml.name()));
        xml.skipCurrentElement();
    }
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError() || kinds.size() != split.sections.size())
        return false;
    const std::optional<PieceEncoding> encoding = PieceEncodingOf(bytes, declared);
    if (!encoding)
        return false;

    // Each piece gets its places in the records up front, so that no record is moved twice.
    const size_t count = split.pieces.size();
    std::vector<size_t> firstPlace(count, 0);
    size_t osobyCount = 0, rodzinyCount = 0;
    for (size_t i = 0; i < count; ++i) {
        const YKSplit::Piece& piece = split.pieces[i];
        const std::optional<ItemKind> kind = kinds[size_t(piece.section)];
        if (kind == ItemKind::kOsoba) {
            firstPlace[i] = osobyCount;
            osobyCount += size_t(piece.items);
        } else if (kind == ItemKind::kRodzina) {
            firstPlace[i] = rodzinyCount;
            rodzinyCount += size_t(piece.items);
        }
    }
    MakeRecords(records.osoby, osobyCount);
    MakeRecords(records.rodziny, rodzinyCount);
    std::vector<YKRecords> parts(count); // what has no place kept: photos and the highest id
    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    const auto readPiece = [&](size_t i, YKBuilder& builder) {
        const YKSplit::Piece& piece = split.pieces[i];
        const std::optional<ItemKind> kind = kinds[size_t(piece.section)];
        const size_t places = kind == ItemKind::kOsoba || kind == ItemKind::kRodzina ? size_t(piece.items) : 0;
        RecordSink sink(parts[i],
                        std::span(records.osoby).subspan(kind == ItemKind::kOsoba ? firstPlace[i] : 0,
                                                         kind == ItemKind::kOsoba ? places : 0),
                        std::span(records.rodziny).subspan(kind == ItemKind::kRodzina ? firstPlace[i] : 0,
                                                           kind == ItemKind::kRodzina ? places : 0));
        const QByteArrayView raw(bytes.constData() + piece.begin, piece.end - piece.begin);
        QByteArray document("<?xml version=\"1.0\" encoding=\"UTF-8\"?><_>");
        if (encoding->name.isEmpty())
            document += raw;
        else
            document += QString(QStringDecoder(encoding->name.constData()).decode(raw)).toUtf8();
        document += "</_>";
        QXmlStreamReader xml(document);
        PrepareReader(xml);
        xml.readNextStartElement();
        const QStringView itemName = kind ? ItemName(*kind) : QStringView();
        try {
            while (xml.readNextStartElement()) {
                if (kind && xml.name() == itemName) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    builder.Build(*kind, attributes, 0, sink);
                }
                xml.skipCurrentElement();
            }
        } catch (const ReadError&) {
            return false;
        }
        while (!xml.atEnd())
            xml.readNext();
        return !xml.hasError() && sink.Full();
    };
    const auto work = [&] {
        YKBuilder builder(baza);
        for (size_t i = next++; i < count && !failed; i = next++) {
            if (!readPiece(i, builder))
                failed = true;
        }
    };
    threads = std::clamp(threads > 0 ? threads : QThread::idealThreadCount(), 1, int(count));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    if (failed)
        return false;
    for (YKRecords& part : parts) {
        records.photoIds.insert(records.photoIds.end(), part.photoIds.begin(), part.photoIds.end());
        std::move(part.photos.begin(), part.photos.end(), std::back_inserter(records.photos));
        records.maxId = std::max(records.maxId, part.maxId);
    }
    for (int i = 0; i < 4; ++i)
        pola[i] = captions[i];
    return true;
}

} // namespace

bool ReadYKWhole(QByteArray bytes, YK_Baza& baza, bool loadPhotos, QString& error)
{
    YKRecords records;
    if (!ToUtf8Document(bytes, error) || !ReadWhole(bytes, baza, loadPhotos, records, error))
        return false;
    records.MoveInto(baza);
    return true;
}

bool ReadYKInPieces(const QByteArray& bytes, YK_Baza& baza, bool loadPhotos, qsizetype pieceBytes, int threads)
{
    YKRecords records;
    if (!ReadInPieces(bytes, baza, loadPhotos, pieceBytes, threads, records, baza.Pola))
        return false;
    records.MoveInto(baza);
    return true;
}

bool YK_Baza::Import(const QString& path, bool loadPhotos, const QString& photoCacheFolder)
{
    Zrodlo = 0;
    BladOdczytu = 0;
    FolderCache = photoCacheFolder;
    if (Wczytany.TenSam(path))
        return true;
    Clear();
    // The key is recorded only after a complete read, so that a failed file can be read again; its size
    // and time are taken before the read, so that a change made meanwhile shows next time.
    ImportowanyPlik.clear();
    Wczytany.Zapomnij();
    TPlikWczytany przed;
    przed.Zapamietaj(path);
    bool ok = false;
    if (JestPlikiemGedcom(path)) {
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
    Wczytany = przed;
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
    // Read whole: the readers decode the bytes by the document's own encoding declaration.
    QByteArray bytes;
    if (!WczytajPlik(path, kDataFileMaxBytes, bytes, &BladOdczytu)) {
        LastError = QStringLiteral("Nie można otworzyć pliku [%1]: %2").arg(path, OpisBleduOdczytu(BladOdczytu));
        return false;
    }
    // Small files are read whole: splitting them would gain nothing.
    constexpr qsizetype kSplitMinBytes = 1 << 20;
    constexpr qsizetype kPieceBytes = 256 << 10;
    QString error;
    if (!ToUtf8Document(bytes, error)) {
        LastError = error;
        return false;
    }
    if (bytes.size() < kSplitMinBytes || !ReadYKInPieces(bytes, *this, loadPhotos, kPieceBytes)) {
        if (!ReadYKWhole(std::move(bytes), *this, loadPhotos, error)) {
            Clear();
            LastError = error;
            return false;
        }
    }
    OstatniPlik = path;
    return true;
}
