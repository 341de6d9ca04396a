#pragma once

// The one builder of config.xml texts for the tests that need a medium.

#include <string>
#include <utility>
#include <vector>

namespace test_fixtures {

// `text` with the characters XML gives a meaning escaped.
inline std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A UTF-8 config.xml with an internal grammar: the root "setup" holds one
// element per key, in this order, each with its content as XML (escape
// plain text with XmlEscaped); a key may come twice.
inline std::string ConfigDocument(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE setup [\n"
        "  <!ELEMENT setup ANY>\n";
    std::vector<std::string> declared;
    for (const auto& [key, content] : keys) {
        bool seen = false;
        for (const std::string& name : declared) seen = seen || name == key;
        if (seen) continue;
        declared.push_back(key);
        xml += "  <!ELEMENT " + key + " (#PCDATA)>\n";
    }
    xml += "]>\n<setup>";
    for (const auto& [key, content] : keys) xml += "<" + key + ">" + content + "</" + key + ">";
    return xml + "</setup>\n";
}

}  // namespace test_fixtures
