#include "platform/text/sjis.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/text/utf8.h"

namespace {

// One conversion descriptor per direction and thread, opened on first use:
// a descriptor keeps shift state, so no two threads may share one.
// iconv_open reports failure as (iconv_t)-1.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != kNoConverter) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of input, appending to out; false when a sequence cannot
  // be converted.
  bool convert(std::string_view input, std::string& out) {
    if (cd_ == kNoConverter) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::array<char, 256> buffer{};
    while (inLeft > 0) {
      char* outPtr = buffer.data();
      std::size_t outLeft = buffer.size();
      const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer.data(), buffer.size() - outLeft);
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// An iconv descriptor keeps the state of its conversion: one per thread, so
// that conversions on several threads (keihi serve's requests) never share one.
Converter& toSjis() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

Converter& fromSjis() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

}  // namespace

std::optional<std::string> encodeSjis(std::string_view utf8) {
  if (!isValidUtf8(utf8)) return std::nullopt;
  std::string out;
  out.reserve(utf8.size());
  if (!toSjis().convert(utf8, out)) return std::nullopt;
  // glibc drops some characters (the tag characters U+E0000 to U+E007F)
  // without a word: a character that leaves no bytes cannot be printed.
  if (static_cast<int>(out.size()) != sjisWidth(utf8)) return std::nullopt;
  return out;
}

std::string decodeSjis(std::string_view sjis) {
  std::string out;
  std::size_t pos = 0;
  while (pos < sjis.size()) {
    const auto lead = static_cast<unsigned char>(sjis[pos]);
    const std::size_t length = isSjisLeadByte(lead) && pos + 1 < sjis.size() ? 2 : 1;
    const std::string_view unit = sjis.substr(pos, length);
    if (unit == kNecSingleRuleCode) {
      out += kNecSingleRuleGlyph;
    } else if (unit == kNecDoubleRuleCode) {
      out += kNecDoubleRuleGlyph;
    } else if (std::string piece; fromSjis().convert(unit, piece)) {
      out += piece;
    } else {
      out += "\xEF\xBF\xBD";
    }
    pos += length;
  }
  return out;
}

int sjisWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = nextCodePoint(utf8, pos);
    width += cp == kInvalidCodePoint ? 1 : sjisWidth(cp);
  }
  return width;
}

bool isSjisEncodable(std::string_view utf8) { return encodeSjis(utf8).has_value(); }

bool sjis_detail::askEncodableCharacter(char32_t cp, std::string_view utf8) {
  if (cp > 0xFFFF) return isSjisEncodable(utf8);
  EncodableMemo& memo = encodableMemo[cp / 64];
  const std::uint64_t bit = std::uint64_t{1} << (cp % 64);
  memo.known |= bit;
  if (isSjisEncodable(utf8)) memo.encodable |= bit;
  return (memo.encodable & bit) != 0;
}

bool hasControlCharacters(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = nextCodePoint(utf8, pos);
    if (isControlCharacter(cp)) return true;
  }
  return false;
}
