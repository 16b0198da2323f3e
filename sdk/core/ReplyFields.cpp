/*
 * Reads members of a server reply and turns a missing or unsuitable one into "none" or 0. The
 * readers find the member through Member, and ResultOf and IntOf share WholeNumber for the
 * conversion. ResultOf and TextOf let the caller tell a missing member from a real value; IntOf
 * and NumberOf do not, since 0 stands for both.
 */
#include "sdk/core/ReplyFields.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"

namespace vantrel::ReplyFields {

namespace {

// The pointer refers into the reply, so it is valid only while the reply lives unchanged.
const Json* Member(const Json& reply, std::string_view name) {
    if (!reply.is_object()) return nullptr;
    auto it = reply.find(name);
    return it == reply.end() ? nullptr : &*it;
}

std::optional<int> WholeNumber(const Json& v) {
    // Tested first because is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range
    // check.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(n);
    }
    int n = 0;
    if (v.is_string() && engine::TryParseInt(engine::Trim(v.get_ref<const std::string&>()), n))
        return n;
    return std::nullopt;
}

}  // namespace

std::optional<int> ResultOf(const Json& reply) {
    const Json* v = Member(reply, "result");
    return v ? WholeNumber(*v) : std::nullopt;
}

std::optional<std::string> TextOf(const Json& reply, std::string_view name) {
    const Json* v = Member(reply, name);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // An integer's dump is its plain digits, so 42 reads as "42"; 1.5 and true give none.
    if (v->is_number_integer()) return v->dump();
    return std::nullopt;
}

int IntOf(const Json& reply, std::string_view name) {
    const Json* v = Member(reply, name);
    if (!v) return 0;
    return WholeNumber(*v).value_or(0);
}

double NumberOf(const Json& reply, std::string_view name) {
    const Json* v = Member(reply, name);
    if (!v) return 0;
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? d : 0;
    }
    // Text that parses to an infinity or a NaN is refused like text that does not parse.
    double d = 0;
    if (v->is_string() &&
        engine::TryParseDouble(engine::Trim(v->get_ref<const std::string&>()), d) &&
        std::isfinite(d))
        return d;
    return 0;
}

}  // namespace vantrel::ReplyFields
