// Page-label position names.
#include "core/mdEnumelate.h"

#include <gtest/gtest.h>

TEST(mdEnumelate, PositionNames)
{
    const char16_t *names[] = {
        u"左上",   u"中央上",   u"右上",   u"左下",   u"中央下",   u"右下",
        u"左上外", u"中央上外", u"右上外", u"左下外", u"中央下外", u"右下外",
        u"左上内", u"中央上内", u"右上内", u"左下内", u"中央下内", u"右下内",
    };
    for (int32_t i = 0; i < 18; ++i)
        EXPECT_EQ(mdEnumelate::GetPositionName(i), QString::fromUtf16(names[i])) << i;
    // Indexes just outside 0 to 17, on either side, give the name of position 0, so a caller
    // cannot tell a bad index from a real 0.
    EXPECT_EQ(mdEnumelate::GetPositionName(18), QStringLiteral("左上"));
    EXPECT_EQ(mdEnumelate::GetPositionName(-1), QStringLiteral("左上"));
}
