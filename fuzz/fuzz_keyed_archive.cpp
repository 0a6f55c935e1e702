// The keyed archive of the inspector's account, the file the account store reads at start-up
// (KeyedArchiver::unarchivedObject, then UserDatas::initWithCoder): read, taken as an account, and
// written again. What is read back from the written archive is what was read the first time, value for
// value and bit for bit, and the account read back equals the account.

#include "FuzzCheck.h"

#include "platform/system/KeyedArchiver.h"
#include "workorders/UserDatas.h"

#include <cmath>
#include <cstring>

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

bool sameObject(const KeyedArchiver::Object &a, const KeyedArchiver::Object &b)
{
    if (a.classes != b.classes || a.values.size() != b.values.size())
        return false;
    for (qsizetype i = 0; i < a.values.size(); ++i) {
        if (a.values[i].first != b.values[i].first || !sameValue(a.values[i].second, b.values[i].second))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<KeyedArchiver::Object> object = KeyedArchiver::unarchivedObject(fuzz::bytesOf(data, size));
    if (!object)
        return 0;
    if (const std::optional<UserDatas> account = UserDatas::initWithCoder(*object)) {
        const std::optional<UserDatas> again = UserDatas::initWithCoder(account->encodeWithCoder());
        FUZZ_CHECK(again && again->isEqual(&*account));
    }
    const std::optional<KeyedArchiver::Object> reread =
        KeyedArchiver::unarchivedObject(KeyedArchiver::archivedData(*object));
    FUZZ_CHECK(reread && sameObject(*object, *reread));
    return 0;
}
