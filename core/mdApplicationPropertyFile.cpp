// Writing and reading the property file of a result.
#include "core/mdApplicationPropertyFile.h"

#include "core/AppSettings.h"
#include "core/SettingValue.h"
#include "core/clsXML.h"
#include "core/clsXMLNode.h"
#include "core/mdTips.h"
#include "model/ResultModel.h"
#include "platform/text/Cp932.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/WholeFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mdApplication {

namespace {

// An empty path and a folder both fail. A symbolic link counts when it leads to a file, because
// QFileInfo::isFile follows links.
bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// ---- Writing --------------------------------------------------------------------------

QString numericReference(char32_t c)
{
    // The number is written in decimal, so U+00A0 becomes "&#160;". The cast makes arg() format a
    // number instead of a character.
    return QStringLiteral("&#%1;").arg(static_cast<uint32_t>(c));
}

// Element text as the file holds it: markup characters as entities; control characters,
// blanks at either end (the reader trims them) and characters that do not come back
// the same through the code page as numeric references, so every text reads back
// unchanged.
QString escapeText(const QString &text)
{
    // Works on whole code points, not UTF-16 units: a character outside the basic plane is a
    // surrogate pair in QString, and each half alone could neither be tested against the code page
    // nor written as a valid reference.
    const QList<uint> codePoints = text.toUcs4();
    QString out;
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        const QString ch = QString::fromUcs4(&c, 1);
        // The order of the tests matters little for the markup characters, but blanks must be
        // caught before the code page test, which they would pass. " a<b" comes out as
        // "&#32;a&lt;b", while the blank inside "a b" stays as it is.
        if (c == U'&')
            out += u"&amp;";
        else if (c == U'<')
            out += u"&lt;";
        else if (c == U'>')
            out += u"&gt;";
        else if (c == U'"')
            out += u"&quot;";
        else if (c < 0x20 || c == 0x7F || (c == U' ' && (i == 0 || i == codePoints.size() - 1)))
            out += numericReference(c);
        else if (text::fromAnsi(text::toAnsi(ch)) != ch)
            out += numericReference(c);
        else
            out += ch;
    }
    return out;
}

QString integerText(int32_t n)
{
    return QString::number(n);
}

// Pairs with readFlag, which looks only at a number. "True" written here would read back as 0 and
// turn the flag off.
QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Pairs with readBoolean, which takes these words in any case and numbers as well.
QString booleanText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString realText(float x)
{
    // One digit before the point and five after it, with a sign in the exponent only when it is
    // negative: 1234.5 gives "1.23450e3" and 0.00125 gives "1.25000e-3". Digits of a float beyond
    // the sixth are rounded away, so a limit can come back slightly different.
    return vb::Format(x, u"0.00000e-0");
}

QString colourText(int32_t colour)
{
    // ReadContourNode hands this text to mdTips::ParseColor, so a change of the prefix or the
    // digits has to suit that function too.
    return mdTips::HexString(colour, QStringLiteral("0x"));
}

// The document's lines, CR LF after each.
class Lines
{
public:
    void tag(int indent, const QString &text)
    {
        m_text += QString(indent, u' ') + text + QStringLiteral("\r\n");
    }
    // Puts name and value into the line as they are. Free text must go through escapeText first,
    // or a "<" in it would break the document; numbers and the fixed words need no escaping.
    void value(int indent, const QString &name, const QString &value)
    {
        tag(indent, u'<' + name + u'>' + value + QStringLiteral("</") + name + u'>');
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Takes the step apart from model, since SavePropertyFile may pass one other than
// model.CurrentStep. The element names here are matched by the Read...Node functions below, which
// skip names they don't know, so a name changed on one side only loses its value without an error.
QString propertyText(const AppSettings &settings, const ResultModel &model, int32_t step)
{
    const DifferenceSettings &dif = settings.Difference;
    const DisplacementSettings &dsp = settings.Displacement;
    const VectorSettings &vec = settings.Vector;
    const ContourSettings &cnt = settings.Contour;

    Lines l;
    // The declared encoding describes the bytes that text::toAnsi makes in SavePropertyFile; the
    // two have to change together.
    l.tag(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>"));
    l.tag(0, QStringLiteral("<QVDPROPERTY>"));
    l.value(2, QStringLiteral("currentstep"), integerText(step));
    l.tag(2, QStringLiteral("<difference>"));
    // The file counts this step from 1, whereas "currentstep" above is written from 0. The sum is
    // made in 64 bits because the largest int32_t plus 1 would overflow. A StandardStep of -1 is
    // written as 0 and comes back as -1.
    l.value(4, QStringLiteral("std"), QString::number(int64_t{dif.StandardStep} + 1));
    l.value(4, QStringLiteral("dsp"), flagText(dif.ApplyDisplacement));
    l.value(4, QStringLiteral("vct"), flagText(dif.ApplyVector));
    l.value(4, QStringLiteral("cnt"), flagText(dif.ApplyContour));
    l.value(4, QStringLiteral("val"), flagText(dif.ApplyValue));
    l.tag(2, QStringLiteral("</difference>"));
    l.tag(2, QStringLiteral("<value>"));
    l.value(4, QStringLiteral("disp"), booleanText(settings.Value.Disp));
    l.tag(2, QStringLiteral("</value>"));
    l.tag(2, QStringLiteral("<displacement>"));
    l.value(4, QStringLiteral("legend"), booleanText(dsp.Legend));
    l.value(4, QStringLiteral("orgmesh"), booleanText(dsp.Original));
    l.value(4, QStringLiteral("fid"), integerText(dsp.Fiducial));
    l.value(4, QStringLiteral("scale"), integerText(dsp.Scale));
    l.tag(2, QStringLiteral("</displacement>"));
    l.tag(2, QStringLiteral("<vector>"));
    l.value(4, QStringLiteral("legend"), booleanText(vec.Legend));
    l.value(4, QStringLiteral("fid"), integerText(vec.Fiducial));
    l.value(4, QStringLiteral("scale"), integerText(vec.Scale));
    l.tag(4, QStringLiteral("<items>"));
    // ItemCount is kept apart from the list and may differ from its size. The smaller of the two
    // keeps the index inside Items, and a negative count writes no sets.
    const qsizetype itemCount = qMin<qsizetype>(vec.ItemCount, vec.Items.size());
    for (qsizetype i = 0; i < itemCount; ++i) {
        const VectorItemSet &item = vec.Items[i];
        // When DefaultItem lies outside the sets written, none of them carries the attribute.
        l.tag(6, i == vec.DefaultItem ? QStringLiteral("<itemset default=\"true\">")
                                      : QStringLiteral("<itemset>"));
        l.value(8, QStringLiteral("name"), escapeText(item.Name));
        l.value(8, QStringLiteral("horz"), integerText(item.Horz));
        l.value(8, QStringLiteral("vert"), integerText(item.Vert));
        l.tag(6, QStringLiteral("</itemset>"));
    }
    l.tag(4, QStringLiteral("</items>"));
    l.tag(2, QStringLiteral("</vector>"));
    l.tag(2, QStringLiteral("<contour>"));
    l.value(4, QStringLiteral("legend"), booleanText(cnt.Legend));
    l.value(4, QStringLiteral("reverse"), booleanText(cnt.Reverse));
    // The contour item is the one value of this element that lives in the model and not in
    // ContourSettings, which is why ReadContourNode needs the model as well.
    l.value(4, QStringLiteral("item"), integerText(model.CurrentItem));
    l.tag(4, QStringLiteral("<values>"));
    l.value(6, QStringLiteral("automatic"), booleanText(cnt.Automatic));
    l.value(6, QStringLiteral("max"), realText(cnt.Max));
    l.value(6, QStringLiteral("min"), realText(cnt.Min));
    l.value(6, QStringLiteral("div"), integerText(cnt.Divide));
    l.tag(4, QStringLiteral("</values>"));
    l.tag(4, QStringLiteral("<colors>"));
    l.value(6, QStringLiteral("index"), integerText(cnt.ColorIndex));
    // Slots 0, 1 and 2 of Colors stand for the low, middle and high colour; ReadContourNode fills
    // them by the same order.
    l.value(6, QStringLiteral("min"), colourText(cnt.Colors[0]));
    l.value(6, QStringLiteral("mid"), colourText(cnt.Colors[1]));
    l.value(6, QStringLiteral("max"), colourText(cnt.Colors[2]));
    l.tag(4, QStringLiteral("</colors>"));
    l.tag(2, QStringLiteral("</contour>"));
    l.tag(0, QStringLiteral("</QVDPROPERTY>"));
    return l.text();
}

// ---- Reading --------------------------------------------------------------------------
// The reader has decoded the entities and references of element texts.

double numberOf(const clsXMLNode &node)
{
    // Val reads as far as the text is a number: "12abc" gives 12, and an empty or wordy element
    // gives 0. An element that is present but empty therefore counts as 0, not as absent.
    return vb::Val(node.Text());
}

// The leading number (0 when there is none) as a flag: True when not 0. A number beyond
// the range of a double leaves flag.
void readFlag(const clsXMLNode &node, bool &flag)
{
    const double x = numberOf(node);
    if (std::isfinite(x))
        flag = x != 0.0;
}

// "True"/"False" in any case, or a number (True when not 0); any other text, and a number
// beyond the range of a double, leaves b.
void readBoolean(const clsXMLNode &node, bool &b)
{
    // Unlike readFlag, this tests for a number before using one, so "abc" leaves b alone here but
    // would clear a flag there.
    const QString t = node.Text().trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        b = true;
    else if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        b = false;
    else if (vb::IsNumeric(t))
        readFlag(node, b);
}

// Callers give bounds only where the field has them: Fiducial passes both ends, Scale just the
// lower one, and steps and items neither.
void readNumber(const clsXMLNode &node, int32_t &field, double lo = -settingValue::kNoLimit,
                double hi = settingValue::kNoLimit)
{
    settingValue::storeNumber(numberOf(node), field, lo, hi);
}

// Calls visit(lower-cased name, child) for each child element in document order.
template<class Visit>
void forEachChild(const clsXMLNode &element, Visit visit)
{
    // Names reach visit in lower case, so the readers must compare them with lower-case literals.
    // Children are visited even when a name repeats; a later one is applied over an earlier one.
    const clsXMLNodeCollection &children = element.childNodes();
    for (int32_t i = 0; i < children.Length(); ++i) {
        const clsXMLNode &child = children.Item(i);
        visit(child.nodeName().toLower(), child);
    }
}

// Replaces the whole list instead of adding to it, and keeps ItemCount equal to the size of Items.
// Each child takes a slot, whatever its element name; an empty "items" element leaves no sets.
void readItemSets(const clsXMLNode &items, VectorSettings &vector)
{
    const clsXMLNodeCollection &sets = items.childNodes();
    vector.ItemCount = sets.Length();
    // The slots are made up front with default values. A set that lacks "name", "horz" or "vert"
    // keeps the default for it, and the reference taken in the loop stays valid because the list
    // no longer grows.
    vector.Items = QList<VectorItemSet>(sets.Length());
    for (int32_t j = 0; j < sets.Length(); ++j) {
        const clsXMLNode &set = sets.Item(j);
        // The presence of an attribute marks the default; its name and value are not looked at. If
        // several sets carry one, the last wins, and if none does, DefaultItem keeps the value it
        // had.
        if (set.Attributes().Length() > 0)
            vector.DefaultItem = j;
        VectorItemSet &item = vector.Items[j];
        forEachChild(set, [&](const QString &name, const clsXMLNode &child) {
            if (name == u"name")
                item.Name = child.Text();
            else if (name == u"horz")
                readNumber(child, item.Horz);
            else if (name == u"vert")
                readNumber(child, item.Vert);
        });
    }
}

// Parses the property file of the result at resultPath; false when there is none or it
// holds no element.
bool loadPropertyXml(const QString &resultPath, clsXML &xml)
{
    const QString path = PropertyFilePath(resultPath);
    // The file test comes first, so Load is not called for a path without a file.
    return isFile(path) && xml.Load(path);
}

// The property root: the last top-level element when it is "QVDPROPERTY" in any case.
const clsXMLNode *propertyRoot(const clsXML &xml)
{
    const clsXMLNode *root = xml.lastChild();
    // The null test guards a document without a top-level element. Callers use the returned
    // pointer only while their clsXML is still in scope.
    return root && root->nodeName().toUpper() == u"QVDPROPERTY" ? root : nullptr;
}

// The step the property file of the result at resultPath holds (the last "currentstep"
// read as the reader reads it); 0 when it holds none or a negative one.
int32_t storedStep(const QString &resultPath)
{
    // Parses into a local document and picks out the step alone, so a save can ask for the old
    // step without touching the settings in memory.
    int32_t step = 0;
    clsXML xml;
    if (!loadPropertyXml(resultPath, xml))
        return step;
    if (const clsXMLNode *root = propertyRoot(xml)) {
        forEachChild(*root, [&](const QString &name, const clsXMLNode &child) {
            if (name == u"currentstep")
                readNumber(child, step);
        });
    }
    return std::max(step, 0);
}

} // namespace

QString PropertyFilePath(const QString &resultPath)
{
    // The suffix follows the full name, extension included: "a.dat" gives "a.dat.property", so
    // results that differ only in extension keep separate files.
    return resultPath + QStringLiteral(".property");
}

bool SavePropertyFile(const AppSettings &settings, const ResultModel &model, int *error)
{
    if (error)
        *error = 0;
    // Also turns away a model with an empty Path, for which the name would be a bare ".property".
    if (!isFile(model.Path))
        return false;
    // Without a step loaded (the file was cut short under the view) the step stored
    // before stays; the file never holds a step of -1.
    const int32_t step = model.CurrentStep >= 0 ? model.CurrentStep : storedStep(model.Path);
    // The property file may come with the result from anywhere (an unpacked archive): when
    // it is a link, the link is replaced, never the file it points to.
    return vb::WriteWholeFile(PropertyFilePath(model.Path), text::toAnsi(propertyText(settings, model, step)),
                              error, vb::LinkHandling::ReplaceLink);
}

bool LoadPropertyFile(AppSettings &settings, ResultModel &model)
{
    // The reset precedes every early return and the parsing. A result without a property file, or
    // a file that lacks some elements, thus shows the defaults and not what the previous result
    // left behind.
    ResetDrawSettings(settings, model);
    if (!isFile(model.Path))
        return false;
    clsXML xml;
    if (!loadPropertyXml(model.Path, xml))
        return false;
    // A document with another root still makes the function return true; nothing is applied and
    // the reset values stand.
    if (const clsXMLNode *root = propertyRoot(xml)) {
        // Elements are applied one by one in document order, and unknown ones are skipped. The
        // step is stored without bounds, whereas storedStep raises a negative one to 0.
        forEachChild(*root, [&](const QString &name, const clsXMLNode &child) {
            if (name == u"currentstep")
                readNumber(child, model.CurrentStep);
            else if (name == u"difference")
                ReadDifferenceNode(child, settings.Difference);
            else if (name == u"value")
                ReadValueNode(child, settings.Value);
            else if (name == u"displacement")
                ReadDisplacementNode(child, settings.Displacement);
            else if (name == u"vector")
                ReadVectorNode(child, settings.Vector);
            else if (name == u"contour")
                ReadContourNode(child, settings.Contour, model);
        });
    }
    return true;
}

void ReadDifferenceNode(const clsXMLNode &element, DifferenceSettings &difference)
{
    forEachChild(element, [&](const QString &name, const clsXMLNode &child) {
        if (name == u"std") {
            // The subtraction is done on the double, before the conversion to int32_t: 2147483648
            // in the file becomes 2147483647, which fits, though the number itself would not.
            settingValue::storeNumber(numberOf(child) - 1, difference.StandardStep); // 0-based again
        } else if (name == u"dsp") {
            readFlag(child, difference.ApplyDisplacement);
        } else if (name == u"vct") {
            readFlag(child, difference.ApplyVector);
        } else if (name == u"cnt") {
            readFlag(child, difference.ApplyContour);
        } else if (name == u"val") {
            readFlag(child, difference.ApplyValue);
        }
    });
}

void ReadValueNode(const clsXMLNode &element, ValueSettings &value)
{
    forEachChild(element, [&](const QString &name, const clsXMLNode &child) {
        if (name == u"disp")
            readBoolean(child, value.Disp);
    });
}

// The ranges of "fid" and "scale" match those LoadDisplacementSettings uses for the registry
// defaults. A new Fiducial choice needs the upper bound raised in both places.
void ReadDisplacementNode(const clsXMLNode &element, DisplacementSettings &displacement)
{
    forEachChild(element, [&](const QString &name, const clsXMLNode &child) {
        if (name == u"legend")
            readBoolean(child, displacement.Legend);
        else if (name == u"orgmesh")
            readBoolean(child, displacement.Original);
        else if (name == u"fid")
            readNumber(child, displacement.Fiducial, 0, 3);
        else if (name == u"scale")
            readNumber(child, displacement.Scale, 0);
    });
}

// Fiducial ends at 2 here, not at 3 as for displacements; LoadVectorSettings has the same limit.
// The "items" element exists only in the property file, so the sets don't come from the registry
// defaults.
void ReadVectorNode(const clsXMLNode &element, VectorSettings &vector)
{
    forEachChild(element, [&](const QString &name, const clsXMLNode &child) {
        if (name == u"legend")
            readBoolean(child, vector.Legend);
        else if (name == u"fid")
            readNumber(child, vector.Fiducial, 0, 2);
        else if (name == u"scale")
            readNumber(child, vector.Scale, 0);
        else if (name == u"items")
            readItemSets(child, vector);
    });
}

void ReadContourNode(const clsXMLNode &element, ContourSettings &contour, ResultModel &model)
{
    forEachChild(element, [&](const QString &name, const clsXMLNode &child) {
        if (name == u"legend") {
            readBoolean(child, contour.Legend);
        } else if (name == u"reverse") {
            readBoolean(child, contour.Reverse);
        } else if (name == u"item") {
            readNumber(child, model.CurrentItem);
        } else if (name == u"values") {
            // "min" and "max" occur under both "values" and "colors", as limits in one and colours
            // in the other. The nested walks keep them apart, so these names must not be handled
            // at the outer level.
            forEachChild(child, [&](const QString &n, const clsXMLNode &v) {
                if (n == u"automatic")
                    readBoolean(v, contour.Automatic);
                else if (n == u"max")
                    settingValue::storeReal(numberOf(v), contour.Max);
                else if (n == u"min")
                    settingValue::storeReal(numberOf(v), contour.Min);
                else if (n == u"div")
                    readNumber(v, contour.Divide, 0);
            });
        } else if (name == u"colors") {
            // The index has the range LoadContourSettings uses. The three colours are assigned
            // whatever ParseColor returns, without the bounds that numbers pass through.
            forEachChild(child, [&](const QString &n, const clsXMLNode &c) {
                if (n == u"index")
                    readNumber(c, contour.ColorIndex, 0, 5);
                else if (n == u"min")
                    contour.Colors[0] = mdTips::ParseColor(c.Text());
                else if (n == u"mid")
                    contour.Colors[1] = mdTips::ParseColor(c.Text());
                else if (n == u"max")
                    contour.Colors[2] = mdTips::ParseColor(c.Text());
            });
        }
    });
}

} // namespace mdApplication
