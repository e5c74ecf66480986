// Text placed in an XML document, as character data or an attribute value.
#pragma once
#include <string>
#include <string_view>

namespace phipsi::figure {

// Replaces the five characters XML reserves by their entities, and whatever a
// UTF-8 XML 1.0 document cannot carry (control characters, bytes that are not
// UTF-8, U+FFFE and U+FFFF) by '?', so that any file name or residue label
// gives a well-formed document.
std::string xml_escape(std::string_view text);

}  // namespace phipsi::figure
