/*
 * Reads WebDAV answers into plain structures and writes the XML bodies of the requests, both with
 * libxml2. On the way in, Parse builds a document tree, and ReadResponse and ReadPropstats copy
 * what they need out of it, so nothing returned points into the tree once TDoc frees it. On the
 * way out, TBodyWriter owns a document with both namespaces declared on its root; the body
 * functions add elements and take the text at the end. Elements are matched by namespace and local
 * name, so the prefixes a server chooses do not matter.
 */
#include "DavXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <memory>

#include "CardStore.h"

namespace dorvanel::sync {
namespace {

struct TDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using TDoc = std::unique_ptr<xmlDoc, TDocFree>;

const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }
// Passes on only the pointer, so the text must end in a zero byte and outlive the call. A
// string_view promises no zero byte, which is why callers wrap theirs in a std::string.
const xmlChar* Xml(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }

// An element without a namespace matches nothing, even when its local name is right.
bool Is(const xmlNode* node, TXmlName what) {
  return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href && what.first == Chars(node->ns->href) &&
         what.second == Chars(node->name);
}

const xmlNode* FirstChild(const xmlNode* parent, TXmlName what) {
  for (const xmlNode* n = parent->children; n; n = n->next)
    if (Is(n, what)) return n;
  return nullptr;
}

// Servers may indent their XML, which puts line breaks and blanks around hrefs, tokens and status
// lines.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The node's own text and CDATA children, without those of its elements.
std::string OwnText(const xmlNode* node) {
  std::string text;
  // One value can be split into several nodes, for instance text, CDATA and text again, so the
  // pieces are joined.
  for (const xmlNode* n = node->children; n; n = n->next)
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) text += Chars(n->content);
  return text;
}

// Copies the whole subtree without its attributes. The text stays untrimmed, so a vCard in
// address-data keeps its line breaks; HrefIn trims where that is wanted.
TXmlElement Copy(const xmlNode* node) {
  TXmlElement element;
  element.ns = node->ns && node->ns->href ? Chars(node->ns->href) : "";
  element.name = Chars(node->name);
  element.text = OwnText(node);
  for (const xmlNode* n = node->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) element.children.push_back(Copy(n));
  return element;
}

// "HTTP/1.1 404 Not Found" -> 404; 0 when the line holds no code.
int StatusCode(const xmlNode* status) {
  const std::string line = Trimmed(OwnText(status));
  const auto space = line.find(' ');
  if (space == std::string::npos) return 0;
  // atoi stops at the blank after the number and gives 0 when no number follows the first space.
  return std::atoi(line.c_str() + space + 1);
}

// Never loads from the network, never expands entities into the tree.
TDoc Parse(std::string_view body) {
  // A malformed body gives a null TDoc, which both callers check. The last two flags keep libxml2
  // from printing its messages.
  return TDoc(xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// With getetag in a 200 propstat and address-data in a 404 one, the status becomes 200 and only
// getetag lands in `props`. A caller thus sees a property the server lacks as absent, not as an
// empty value.
void ReadPropstats(const xmlNode* response, TDavResponse& out) {
  int firstStatus = 0;
  for (const xmlNode* ps = response->children; ps; ps = ps->next) {
    if (!Is(ps, {kDavNs, "propstat"})) continue;
    const xmlNode* status = FirstChild(ps, {kDavNs, "status"});
    const int code = status ? StatusCode(status) : 0;
    if (!firstStatus) firstStatus = code;
    const xmlNode* prop = FirstChild(ps, {kDavNs, "prop"});
    if (code / 100 != 2 || !prop) continue;
    out.status = 200;
    for (const xmlNode* p = prop->children; p; p = p->next)
      if (p->type == XML_ELEMENT_NODE) out.props.push_back(Copy(p));
  }
  // No propstat succeeded with properties, so the first status code that could be read speaks for
  // the response.
  if (!out.status) out.status = firstStatus;
}

// A response either carries propstats for one href, or one status for
// one or more hrefs.
void ReadResponse(const xmlNode* response, std::vector<TDavResponse>& out) {
  const xmlNode* status = FirstChild(response, {kDavNs, "status"});
  for (const xmlNode* h = response->children; h; h = h->next) {
    if (!Is(h, {kDavNs, "href"})) continue;
    TDavResponse r;
    r.href = Trimmed(OwnText(h));
    // A status on the response itself applies to every href in it, so the loop goes on; with
    // propstats it ends after the first href.
    if (status)
      r.status = StatusCode(status);
    else
      ReadPropstats(response, r);
    out.push_back(std::move(r));
    if (!status) return;
  }
}

// Builds a request document under a root element of `rootNs`.
class TBodyWriter {
 public:
  explicit TBodyWriter(TXmlName root) : doc_(xmlNewDoc(Xml("1.0"))) {
    // A namespace is declared on an existing node, so the root starts without one and gets it by
    // xmlSetNs once both are declared.
    root_ = xmlNewDocNode(doc_.get(), nullptr, Xml(std::string(root.second)), nullptr);
    // From here on the document owns the root and frees it together with the tree.
    xmlDocSetRootElement(doc_.get(), root_);
    dav_ = xmlNewNs(root_, Xml("DAV:"), Xml("D"));
    cardDav_ = xmlNewNs(root_, Xml(std::string(kCardDavNs)), Xml("C"));
    xmlSetNs(root_, NsOf(root.first));
  }
  xmlNode* Root() const { return root_; }
  xmlNode* Add(xmlNode* parent, TXmlName what, const std::string& text = {}) {
    // xmlNewTextChild escapes characters such as & in the text, which hrefs and display names may
    // contain. Empty text gives an empty element.
    return xmlNewTextChild(parent, NsOf(what.first), Xml(std::string(what.second)),
                           text.empty() ? nullptr : Xml(text));
  }
  std::string Text() const {
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc_.get(), &bytes, &size, "UTF-8");
    std::string text(Chars(bytes), static_cast<std::size_t>(size));
    // libxml2 allocated the buffer, so xmlFree must release it, after the bytes have been copied.
    xmlFree(bytes);
    return text;
  }

 private:
  // Any namespace other than CardDAV's is written as DAV:, so a property from a third namespace
  // would need its own declaration here.
  xmlNs* NsOf(std::string_view ns) const { return ns == kCardDavNs ? cardDav_ : dav_; }

  TDoc doc_;
  xmlNode* root_ = nullptr;
  xmlNs* dav_ = nullptr;
  xmlNs* cardDav_ = nullptr;
};

void AddProps(TBodyWriter& writer, xmlNode* parent, const std::vector<TXmlName>& props) {
  xmlNode* prop = writer.Add(parent, {kDavNs, "prop"});
  // A request names the properties it wants as empty elements.
  for (const TXmlName& p : props) writer.Add(prop, p);
}

}  // namespace

// Looks at direct children only and returns the first match. The pointer refers into `children`
// and is valid only while that vector is unchanged.
const TXmlElement* TXmlElement::Child(TXmlName what) const {
  for (const TXmlElement& c : children)
    if (c.Is(what)) return &c;
  return nullptr;
}

const TXmlElement* TDavResponse::Prop(TXmlName what) const {
  for (const TXmlElement& p : props)
    if (p.Is(what)) return &p;
  return nullptr;
}

TMultiStatus ParseMultiStatus(std::string_view body) {
  const TDoc doc = Parse(body);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root || !Is(root, {kDavNs, "multistatus"}))
    throw ESyncError("Сервер прислал ответ, который не является ответом WebDAV (multistatus)");
  TMultiStatus result;
  // Other elements are passed over. Without a sync-token element syncToken stays empty, and
  // SyncCollection then asks for no further page.
  for (const xmlNode* n = root->children; n; n = n->next) {
    if (Is(n, {kDavNs, "response"}))
      ReadResponse(n, result.responses);
    else if (Is(n, {kDavNs, "sync-token"}))
      result.syncToken = Trimmed(OwnText(n));
  }
  return result;
}

std::string DavErrorCondition(std::string_view body) {
  const TDoc doc = Parse(body);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root || !Is(root, {kDavNs, "error"})) return {};
  // Returns the local name of the first element, such as valid-sync-token; blank text nodes before
  // it are skipped.
  for (const xmlNode* n = root->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return Chars(n->name);
  return {};
}

std::string HrefIn(const TXmlElement* element) {
  // Null is accepted so that the result of Prop or Child can be passed in unchecked.
  if (!element) return {};
  const TXmlElement* href = element->Child({kDavNs, "href"});
  return href ? Trimmed(href->text) : std::string();
}

std::string PropfindBody(const std::vector<TXmlName>& props) {
  TBodyWriter writer({kDavNs, "propfind"});
  AddProps(writer, writer.Root(), props);
  return writer.Text();
}

std::string SyncCollectionBody(const std::string& token) {
  TBodyWriter writer({kDavNs, "sync-collection"});
  // An empty token is still sent, as an empty element, and asks for the complete listing.
  writer.Add(writer.Root(), {kDavNs, "sync-token"}, token);
  writer.Add(writer.Root(), {kDavNs, "sync-level"}, "1");
  AddProps(writer, writer.Root(), {{kDavNs, "getetag"}});
  return writer.Text();
}

std::string MultigetBody(const std::vector<std::string>& hrefs) {
  TBodyWriter writer({kCardDavNs, "addressbook-multiget"});
  // The properties come before the hrefs, the order RFC 6352 gives for this report.
  AddProps(writer, writer.Root(), {{kDavNs, "getetag"}, {kCardDavNs, "address-data"}});
  for (const std::string& href : hrefs) writer.Add(writer.Root(), {kDavNs, "href"}, href);
  return writer.Text();
}

std::string MakeAddressBookBody(const std::string& displayName) {
  TBodyWriter writer({kDavNs, "mkcol"});
  xmlNode* prop = writer.Add(writer.Add(writer.Root(), {kDavNs, "set"}), {kDavNs, "prop"});
  xmlNode* type = writer.Add(prop, {kDavNs, "resourcetype"});
  // An address book is both a collection and an addressbook, so resourcetype names the two.
  writer.Add(type, {kDavNs, "collection"});
  writer.Add(type, {kCardDavNs, "addressbook"});
  writer.Add(prop, {kDavNs, "displayname"}, displayName);
  return writer.Text();
}

}  // namespace dorvanel::sync
