/*
 * Feeds one XML part to expat in a single call and turns expat's events into handler calls that
 * carry byte ranges of the part. ScanXml keeps a ScanState on its stack, which the callbacks reach
 * as expat's user data; character data gathers there until a tag, comment or instruction flushes
 * it as one Text call. Handlers can turn the ranges into XmlSplice edits, which Apply merges into
 * the original bytes after the scan.
 */
#include "office/xml_scan.h"

#include <expat.h>

#include <algorithm>
#include <climits>

namespace lorvex {

namespace {

constexpr char kNamespaceSeparator = ' ';

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct ScanState {
  XML_Parser parser;
  std::string_view xml;
  XmlHandler& handler;
  std::vector<XmlAttribute> attributes;
  std::string text;  // the text node being gathered
  size_t textBegin = 0;
  size_t textEnd = 0;
  bool inText = false;
  bool doctype = false;
};

// Makes XML_Parse fail for good. Expat may still deliver an event already under way, such as the
// end of an empty element, so a callback can run once more after this.
void Halt(ScanState& state) { XML_StopParser(state.parser, XML_FALSE); }

// The handler's view of the text lasts only for this call, as the buffer is cleared after it. A
// stop set in Text is acted on only once the next tag has been reported too.
void FlushText(ScanState& state) {
  if (!state.inText) return;
  state.inText = false;
  state.handler.Text(state.text, {state.textBegin, state.textEnd});
  state.text.clear();
}

XmlRange CurrentRange(const ScanState& state) {
  const size_t begin = static_cast<size_t>(XML_GetCurrentByteIndex(state.parser));
  return {begin, begin + static_cast<size_t>(XML_GetCurrentByteCount(state.parser))};
}

// The raw attribute values of a start tag that expat has accepted, in their order, without the
// namespace declarations (which expat does not report either).
void RawAttributes(ScanState& state, XmlRange tag, const XML_Char** names) {
  state.attributes.clear();
  const std::string_view xml = state.xml;
  size_t at = tag.begin + 1;
  while (at < tag.end && !IsXmlSpace(xml[at]) && xml[at] != '>' && xml[at] != '/') ++at;
  size_t index = 0;
  while (at < tag.end) {
    while (at < tag.end && IsXmlSpace(xml[at])) ++at;
    if (at >= tag.end || xml[at] == '>' || xml[at] == '/') break;
    const size_t nameBegin = at;
    while (at < tag.end && xml[at] != '=' && !IsXmlSpace(xml[at])) ++at;
    const std::string_view rawName = xml.substr(nameBegin, at - nameBegin);
    while (at < tag.end && xml[at] != '\'' && xml[at] != '"') ++at;
    if (at >= tag.end) break;
    const char quote = xml[at];
    const size_t valueBegin = ++at;
    while (at < tag.end && xml[at] != quote) ++at;
    const size_t valueEnd = at++;
    // A declaration must not use up a pair of names: with xmlns:r="u" r:id="x" the first is passed
    // over and r:id still takes names[0].
    if (rawName == "xmlns" || rawName.substr(0, 6) == "xmlns:") continue;
    if (names[index] == nullptr) break;
    state.attributes.push_back(
        {names[index], names[index + 1], valueBegin, valueEnd, quote});
    index += 2;
  }
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  ScanState& state = *static_cast<ScanState*>(data);
  FlushText(state);
  const XmlRange tag = CurrentRange(state);
  RawAttributes(state, tag, attributes);
  state.handler.StartElement(name, state.attributes, tag);
  if (!state.handler.stop.empty()) Halt(state);
}

void OnEnd(void* data, const XML_Char* name) {
  ScanState& state = *static_cast<ScanState*>(data);
  FlushText(state);
  state.handler.EndElement(name, CurrentRange(state));
  if (!state.handler.stop.empty()) Halt(state);
}

void OnCharacters(void* data, const XML_Char* text, int length) {
  ScanState& state = *static_cast<ScanState*>(data);
  const XmlRange raw = CurrentRange(state);
  if (!state.inText) {
    state.inText = true;
    state.textBegin = raw.begin;
  }
  // Expat may split one text node over several calls, so the end moves while the beginning stays:
  // a&amp;b gathers as "a&b" with a raw range of 7 bytes.
  state.textEnd = raw.end;
  state.text.append(text, static_cast<size_t>(length));
}

// The markers of a CDATA section belong to the text node around them.
void OnCdataEdge(void* data) {
  ScanState& state = *static_cast<ScanState*>(data);
  const XmlRange raw = CurrentRange(state);
  // Counting the markers lets a replacement of the range take the whole section away:
  // a<![CDATA[b]]>c is the text "abc" over 15 bytes. An empty section still leads to a Text call,
  // with empty text.
  if (!state.inText) {
    state.inText = true;
    state.textBegin = raw.begin;
  }
  state.textEnd = raw.end;
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  ScanState& state = *static_cast<ScanState*>(data);
  state.doctype = true;
  Halt(state);
}

// Comments and processing instructions end a text node but are no part of it.
void OnOther(void* data, const XML_Char*) { FlushText(*static_cast<ScanState*>(data)); }
void OnInstruction(void* data, const XML_Char*, const XML_Char*) {
  FlushText(*static_cast<ScanState*>(data));
}

}  // namespace

bool ScanXml(std::string_view xml, XmlHandler& handler, std::string& error) {
  if (xml.size() > static_cast<size_t>(INT_MAX)) {
    error = "an XML part over 2 GB";
    return false;
  }
  XML_Parser parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
  if (parser == nullptr) {
    error = "out of memory";
    return false;
  }
  ScanState state{parser, xml, handler, {}, {}};
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnCharacters);
  XML_SetCdataSectionHandler(parser, OnCdataEdge, OnCdataEdge);
  XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
  XML_SetCommentHandler(parser, OnOther);
  XML_SetProcessingInstructionHandler(parser, OnInstruction);
  const XML_Status status =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
  bool ok = status == XML_STATUS_OK;
  // Halt makes XML_Parse report a mere abort, so the two deliberate stops are told apart first and
  // expat's own message serves only when neither applies. The line number has to be read before
  // the parser is freed.
  if (state.doctype) {
    error = "a document type declaration in an XML part";
    ok = false;
  } else if (!handler.stop.empty()) {
    error = handler.stop;
    ok = false;
  } else if (!ok) {
    error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
            XML_ErrorString(XML_GetErrorCode(parser));
  }
  XML_ParserFree(parser);
  return ok;
}

std::string XmlSplice::Apply(std::string_view original) {
  // Sorting by end as well puts an insertion first: in "abcdef", X inserted at 2 and [2, 4)
  // replaced by Y give "abXYef". Equal ranges keep the order they were recorded in.
  std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
    return a.range.begin < b.range.begin || (a.range.begin == b.range.begin && a.range.end < b.range.end);
  });
  std::string out;
  out.reserve(original.size() + original.size() / 16);
  size_t at = 0;
  for (const Edit& edit : edits_) {
    // An overlap would make this length wrap round and copy far too much, hence the precondition
    // of Replace.
    out.append(original.substr(at, edit.range.begin - at));
    out.append(edit.text);
    at = edit.range.end;
  }
  out.append(original.substr(at));
  return out;
}

std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      // Character data may not contain "]]>"; escaping each '>' rules that out.
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string EscapeXmlAttribute(std::string_view text, char quote) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == quote) {
      out += quote == '"' ? "&quot;" : "&apos;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string_view LocalName(std::string_view name) {
  const size_t space = name.rfind(kNamespaceSeparator);
  return space == std::string_view::npos ? name : name.substr(space + 1);
}

bool InNamespace(std::string_view name, std::string_view uri) {
  // The separator test keeps "urn:a" from matching the name "urn:ab c".
  return name.size() > uri.size() && name.substr(0, uri.size()) == uri &&
         name[uri.size()] == kNamespaceSeparator;
}

}  // namespace lorvex
