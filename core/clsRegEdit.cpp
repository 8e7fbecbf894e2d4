// Registry access with one open key at a time, over the per-user hive.
#include "core/clsRegEdit.h"

#include "platform/registry/RegistryKey.h"
#include "platform/text/Cp932.h"
#include "platform/vb/Runtime.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <limits>

using registry::RegistryKey;
using registry::RegValue;

namespace {

// Least sizes of binary values handed out: readers copy fixed records from the start and
// rely on the zero-filled tail; longer values come whole, with one zero after them.
constexpr qsizetype kGetBufferBytes = 1001;
// Used by EnumRegValue: a 12-byte value is handed out as 2001 bytes, so its stored size has to be
// taken from nBytes.
constexpr qsizetype kEnumBufferBytes = 2001;

[[noreturn]] void raiseOverflow()
{
    throw vb::Error(6, QStringLiteral("オーバーフローしました。"));
}

[[noreturn]] void raiseTypeMismatch()
{
    throw vb::Error(13, QStringLiteral("型が一致しません。"));
}

int32_t clampedCount(qsizetype n)
{
    // Stops at the largest 32-bit number instead of wrapping to a negative count.
    return static_cast<int32_t>(std::min<qsizetype>(n, std::numeric_limits<int32_t>::max()));
}

// A new handle for each opened key, never 0.
int32_t nextHandle()
{
    static int32_t last = 0;
    // After the largest number the count starts again at 1, which keeps 0 free to mean that no key
    // is open.
    last = last == std::numeric_limits<int32_t>::max() ? 1 : last + 1;
    return last;
}

// The value as a 32-bit number, as the language converts it: nearest, halves to even;
// raises instead of wrapping.
int32_t toLong(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True is -1 here, so a Bool saved as a REG_DWORD has all bits set; a caller that wants 1
        // has to pass a number.
        return v.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            raiseOverflow();
        return static_cast<int32_t>(n);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = v.toULongLong();
        // Unsigned numbers above 2147483647 raise even though their bits would fit a REG_DWORD:
        // 4294967295 has to be passed as -1.
        if (n > static_cast<qulonglong>(std::numeric_limits<int32_t>::max()))
            raiseOverflow();
        return static_cast<int32_t>(n);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const auto n = vb::CLng(v.toDouble());
        if (!n)
            raiseOverflow();
        return *n;
    }
    case QMetaType::QString: {
        const QString text = v.toString();
        // Val alone would accept the leading number of "12abc", so texts that are not numbers in
        // full raise a type mismatch first.
        if (!vb::IsNumeric(text))
            raiseTypeMismatch();
        const auto n = vb::CLng(vb::Val(text));
        if (!n)
            raiseOverflow();
        return *n;
    }
    default:
        raiseTypeMismatch();
    }
}

QByteArray toBytes(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // A text is refused by its type, whatever canConvert answers for it.
    if (!v.canConvert<QVariantList>() || v.typeId() == QMetaType::QString)
        raiseTypeMismatch();
    QByteArray bytes;
    for (const QVariant &element : v.toList()) {
        const int32_t n = toLong(element);
        // The check follows the rounding in toLong: 255.4 becomes 255 and passes, 256 raises, and
        // so does True, which is -1.
        if (n < 0 || n > 255)
            raiseOverflow();
        bytes.append(static_cast<char>(n));
    }
    return bytes;
}

// The stored value in the caller's form; bufferBytes is the least size of a binary one.
QVariant converted(const RegValue &value, qsizetype bufferBytes)
{
    switch (value.type) {
    case registry::REG_SZ:
    case registry::REG_EXPAND_SZ:
        // Takes out every NUL, not just the closing one, so "a", NUL, "b" comes back as "ab".
        return value.utf16().remove(QChar(0));
    case registry::REG_BINARY: {
        // Callers that expect a byte array have to check the variant's type, because an empty
        // value comes as a number.
        if (value.data.isEmpty())
            return QVariant(int32_t(0));
        QByteArray buffer = value.data;
        // With bufferBytes 1001, a 12-byte value gets 989 zeros and a 1500-byte value gets one,
        // since max(1001, 1501) - 1500 = 1.
        buffer.append(std::max(bufferBytes, value.data.size() + 1) - value.data.size(), '\0');
        return buffer;
    }
    case registry::REG_DWORD:
        // The 32 bits are read as signed: 0xFFFFFFFF becomes -1, and SetRegValue turns -1 back
        // into the same bits.
        return QVariant(static_cast<int32_t>(value.dword()));
    case registry::REG_DWORD_BIG_ENDIAN:
        return QVariant(static_cast<int32_t>(qbswap(value.dword())));
    case registry::REG_MULTI_SZ: {
        QStringList texts;
        for (const QString &text : value.utf16().split(QChar(0))) {
            // The first empty text marks the end of the list; anything behind it is left out.
            if (text.isEmpty())
                break;
            texts.append(text);
        }
        return texts;
    }
    default:
        return QVariant(int32_t(0));
    }
}

// Size in bytes as the ANSI interface reports it: texts in CP932 with their NULs.
int32_t byteCount(const RegValue &value)
{
    switch (value.type) {
    case registry::REG_SZ:
    case registry::REG_EXPAND_SZ:
    case registry::REG_MULTI_SZ:
        // This is not the length of the text handed out, which has its NULs removed and counts
        // UTF-16 units.
        return text::ansiLength(value.utf16());
    default:
        return clampedCount(value.data.size());
    }
}

} // namespace

clsRegEdit::clsRegEdit() = default;

clsRegEdit::~clsRegEdit()
{
    // A destructor must not throw, so a failed close only gives a warning here; a caller that has
    // to know calls CloseRegKey itself.
    if (m_key && !m_key->close())
        qWarning("clsRegEdit: changes to %s were not written", qPrintable(m_key->path()));
}

bool clsRegEdit::GetRegValue(const QString &strName, int32_t &regType, QVariant &vvalue) const
{
    // Without an open key the answer is the same as for a missing value: REG_NONE, 0 and false.
    const RegValue *value = m_key ? m_key->value(strName) : nullptr;
    if (!value) {
        regType = REG_NONE;
        vvalue = QVariant(int32_t(0));
        return false;
    }
    // REG_EXPAND_SZ is reported as REG_SZ here, while EnumRegValue reports the type as stored.
    regType = value->type == registry::REG_EXPAND_SZ ? REG_SZ : static_cast<int32_t>(value->type);
    vvalue = converted(*value, kGetBufferBytes);
    return true;
}

bool clsRegEdit::CheckRegKey(int32_t hKey, const QString &KeyName)
{
    // The key this object has open is closed even though the call only asks a question, and a
    // failed close raises. The key opened for the check is dropped at once, so none is open
    // afterwards.
    CloseRegKey();
    return hKey == HKEY_CURRENT_USER
        && RegistryKey::open(KeyName, RegistryKey::Mode::OpenExisting) != nullptr;
}

const QString &clsRegEdit::ClassName() const
{
    return m_className;
}

void clsRegEdit::CloseRegKey()
{
    if (!m_key)
        return;
    // Raising before the reset keeps m_key, so the close can be tried again by a later call or by
    // the destructor.
    if (!m_key->close())
        throw vb::Error(600001, QStringLiteral("ﾚｼﾞｽﾄﾘｷｰを閉じられません。"));
    m_key.reset();
    m_hCurrentKey = 0;
}

bool clsRegEdit::DeleteRegKey(int32_t hKey, const QString &KeyName)
{
    // Nothing is deleted while this object has a key open, whichever key that is; call CloseRegKey
    // first.
    if (KeyName.isEmpty() || m_key || hKey != HKEY_CURRENT_USER)
        return false;
    return registry::deleteKey(KeyName);
}

bool clsRegEdit::DeleteRegValue(int32_t hKey, const QString &KeyName, const QString &ValueName)
{
    if (KeyName.isEmpty() || ValueName.isEmpty() || hKey != HKEY_CURRENT_USER)
        return false;
    // Works on a key object of its own, so the key held in m_key stays open. The answer is true
    // only when the close succeeds as well.
    const auto key = RegistryKey::open(KeyName, RegistryKey::Mode::OpenExisting);
    return key && key->deleteValue(ValueName) && key->close();
}

bool clsRegEdit::EnumRegSubKey(int32_t dwIndex, QString &KeyName) const
{
    if (!m_key || dwIndex < 0 || dwIndex >= m_key->subKeyNames().size()) {
        KeyName.clear();
        return false;
    }
    KeyName = m_key->subKeyNames().at(dwIndex);
    return true;
}

bool clsRegEdit::EnumRegValue(int32_t dwIndex, QString &ValueName, int32_t &ValueType,
                              QVariant &ValueBuffer, int32_t *nBytes) const
{
    // An index past the end is how a loop from 0 upwards finds its stop. ValueName and nBytes are
    // left as they were.
    if (!m_key || dwIndex < 0 || dwIndex >= m_key->values().size()) {
        ValueType = REG_NONE;
        ValueBuffer = QVariant(int32_t(0));
        return false;
    }
    const registry::NamedValue &v = m_key->values().at(dwIndex);
    ValueName = v.name;
    ValueType = static_cast<int32_t>(v.value.type);
    ValueBuffer = converted(v.value, kEnumBufferBytes);
    if (nBytes)
        *nBytes = byteCount(v.value);
    return true;
}

int32_t clsRegEdit::hCurrentKey() const
{
    return m_hCurrentKey;
}

int32_t clsRegEdit::NumberOfSubKeys() const
{
    return m_numberOfSubKeys;
}

int32_t clsRegEdit::NumberOfValues() const
{
    return m_numberOfValues;
}

bool clsRegEdit::OpenRegKey(int32_t hKey, const QString &KeyName)
{
    CloseRegKey();
    if (hKey != HKEY_CURRENT_USER)
        return false;
    // Create mode makes a missing key, so a caller that only wants to read has to ask CheckRegKey
    // first.
    m_key = RegistryKey::open(KeyName, RegistryKey::Mode::Create);
    if (!m_key)
        return false;
    m_hCurrentKey = nextHandle();
    // Both counts are taken once at opening; later SetRegValue calls do not change them, and
    // CloseRegKey does not reset them.
    m_numberOfSubKeys = clampedCount(m_key->subKeyNames().size());
    m_numberOfValues = clampedCount(m_key->values().size());
    m_className = QStringLiteral("<Unknown>");
    return true;
}

bool clsRegEdit::SetRegValue(const QString &ValueName, int32_t ValueType, const QVariant &ValueBuffer)
{
    if (!m_key)
        return false;
    // The value is converted in full before setValue is called, so a conversion that raises leaves
    // the stored value alone.
    RegValue value;
    switch (ValueType) {
    case REG_NONE:
        value = RegValue::fromBinary({}, registry::REG_NONE);
        break;
    case REG_SZ:
        // Lists are refused here, since toString would not give their elements as one text.
        if (ValueBuffer.typeId() == QMetaType::QStringList || ValueBuffer.typeId() == QMetaType::QVariantList)
            raiseTypeMismatch();
        value = RegValue::fromString(ValueBuffer.toString());
        break;
    case REG_BINARY:
        value = RegValue::fromBinary(toBytes(ValueBuffer));
        break;
    case REG_DWORD:
        value = RegValue::fromDword(static_cast<uint32_t>(toLong(ValueBuffer)));
        break;
    case REG_MULTI_SZ:
        value = RegValue::fromMultiString(ValueBuffer.toStringList());
        break;
    default:
        // Types without a case, REG_EXPAND_SZ among them, can be read but not written.
        return false;
    }
    return m_key->setValue(ValueName, value);
}
