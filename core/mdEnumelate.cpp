// Display names of the page-label positions.
#include "core/mdEnumelate.h"

#include <array>

namespace mdEnumelate {

QString GetPositionName(int32_t position)
{
    // Index order is ring * 6 + row * 3 + column: position 10 is ring 1, row 1, column 1, so
    // names[10] must stay 中央下外. Reordering entries changes the name of stored positions.
    static const std::array<const char16_t *, 18> names = {
        u"左上",   u"中央上",   u"右上",   u"左下",   u"中央下",   u"右下",
        u"左上外", u"中央上外", u"右上外", u"左下外", u"中央下外", u"右下外",
        u"左上内", u"中央上内", u"右上内", u"左下内", u"中央下内", u"右下内",
    };
    if (position < 0 || position >= static_cast<int32_t>(names.size()))
        position = 0;
    return QString::fromUtf16(names[position]);
}

} // namespace mdEnumelate
