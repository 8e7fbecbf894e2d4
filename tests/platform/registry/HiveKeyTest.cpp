// Changes of one key of the hive in memory that keep what the program does not own: sub-keys
// renamed with everything in them, and values removed with those of other programs set
// aside for the kept copy.
#include "platform/registry/HiveFormat.h"
#include "platform/registry/HiveKey.h"

#include <gtest/gtest.h>

using namespace registry;

namespace {

const QByteArray kHive = "Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Soft\\List\\Item-1]\n\"Text\"=\"one\"\n; a note on one\n\n"
                         "[HKEY_CURRENT_USER\\Soft\\List\\Item-1\\Below]\n\"Deep\"=dword:00000001\n\n"
                         "[HKEY_CURRENT_USER\\Soft\\List\\Item-2]\n\"Text\"=\"two\"\n\"Comment\"=\"by hand\"\n\n"
                         "[HKEY_CURRENT_USER\\Soft\\List\\Other]\n";

} // namespace

// Two sub-keys swap their names with everything in and below them; a rename onto a key
// that keeps its name, of a key that is missing, or of one key twice or two keys to one
// name, changes nothing.
TEST(HiveKey, SubKeysAreRenamedWithAllTheyHold)
{
    HiveKey root = parseHive(kHive);
    HiveKey *list = root.find({QStringLiteral("Soft"), QStringLiteral("List")});
    ASSERT_NE(list, nullptr);
    const QByteArray before = formatHive(root);
    EXPECT_FALSE(list->renameSubKeys({{QStringLiteral("Item-1"), QStringLiteral("other")}}));
    EXPECT_FALSE(list->renameSubKeys({{QStringLiteral("Item-3"), QStringLiteral("Item-4")}}));
    EXPECT_FALSE(list->renameSubKeys({{QStringLiteral("Item-1"), QStringLiteral("Item-3")},
                                      {QStringLiteral("item-1"), QStringLiteral("Item-4")}}));
    EXPECT_FALSE(list->renameSubKeys({{QStringLiteral("Item-1"), QStringLiteral("Item-3")},
                                      {QStringLiteral("Item-2"), QStringLiteral("item-3")}}));
    EXPECT_EQ(formatHive(root), before);

    ASSERT_TRUE(list->renameSubKeys({{QStringLiteral("item-1"), QStringLiteral("Item-2")},
                                     {QStringLiteral("Item-2"), QStringLiteral("Item-1")}}));
    EXPECT_EQ(formatHive(root).toStdString(),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Soft\\List\\Other]\n\n"
              "[HKEY_CURRENT_USER\\Soft\\List\\Item-2]\n\"Text\"=\"one\"\n; a note on one\n\n"
              "[HKEY_CURRENT_USER\\Soft\\List\\Item-2\\Below]\n\"Deep\"=dword:00000001\n\n"
              "[HKEY_CURRENT_USER\\Soft\\List\\Item-1]\n\"Text\"=\"two\"\n\"Comment\"=\"by hand\"\n\n");
}

// Values removed from a key leave the others in their order; those the program does not
// own are set aside under the key's path as the file writes it, for the kept copy.
TEST(HiveKey, RemovedValuesOfOtherProgramsAreSetAside)
{
    HiveKey root = parseHive(kHive);
    const QStringList path{QStringLiteral("soft"), QStringLiteral("LIST"), QStringLiteral("item-2")};
    const auto all = [](const NamedValue &) { return true; };
    const auto text = [](const NamedValue &v) { return v.name == u"Text"; };
    EXPECT_EQ(root.removeValues({QStringLiteral("Soft"), QStringLiteral("Missing")}, all), 0);
    EXPECT_EQ(root.removeValues(path, [](const NamedValue &v) { return v.name == u"Text"; }, text), 1);
    EXPECT_TRUE(root.droppedSections().empty());
    EXPECT_EQ(root.removeValues(path, all, text), 1);
    EXPECT_EQ(keptAddition(root, {}).toStdString(), "Windows Registry Editor Version 5.00\n\n"
                                      "[HKEY_CURRENT_USER\\Soft\\List\\Item-2]\n\"Comment\"=\"by hand\"\n\n");
    EXPECT_TRUE(root.find(path)->values().isEmpty());
}
