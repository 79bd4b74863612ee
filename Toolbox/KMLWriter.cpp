#include "Toolbox/KMLWriter.hpp"

#include <libxml/xmlwriter.h>

#include "platform/foundation/Strings.hpp"

namespace {

const xmlChar* xml(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// The characters an XML 1.0 document may hold: no C0 control other than
// tab, line feed and carriage return, no NUL, no U+FFFE or U+FFFF.
// Surrogates never get here, as they are not well-formed UTF-8.
bool allowedInXML(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

// A text typed by a person or read from the store may hold anything; a
// character XML cannot carry would leave a document no reader opens, and a
// NUL would end the text early. Each such character, and each byte that is
// not UTF-8, becomes U+FFFD; the rest stays as typed.
std::string xmlText(const std::string& text) {
    return platform::replacingCharacters(text, allowedInXML);
}

}  // namespace

struct KMLWriter::Impl {
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    // Set by the first call that fails; the document is then not answered,
    // since a part of it is missing.
    bool failed = false;

    void check(int result) {
        if (result < 0)
            failed = true;
    }
};

KMLWriter::KMLWriter() : impl_(std::make_unique<Impl>()) {
    impl_->buffer = xmlBufferCreate();
    if (impl_->buffer)
        impl_->writer = xmlNewTextWriterMemory(impl_->buffer, 0);
    if (!impl_->writer) {
        impl_->failed = true;
        return;
    }
    impl_->check(xmlTextWriterSetIndent(impl_->writer, 1));
    impl_->check(xmlTextWriterSetIndentString(impl_->writer, BAD_CAST "  "));
    impl_->check(xmlTextWriterStartDocument(impl_->writer, "1.0", "UTF-8", nullptr));
    startElement("kml");
    writeAttribute("xmlns", "http://www.opengis.net/kml/2.2");
    startElement("Document");
}

KMLWriter::~KMLWriter() {
    if (impl_->writer)
        xmlFreeTextWriter(impl_->writer);
    if (impl_->buffer)
        xmlBufferFree(impl_->buffer);
}

void KMLWriter::startElement(const std::string& name) {
    if (!impl_->writer)
        return;
    impl_->check(xmlTextWriterStartElement(impl_->writer, xml(name)));
}

void KMLWriter::writeAttribute(const std::string& name, const std::string& value) {
    if (!impl_->writer)
        return;
    impl_->check(xmlTextWriterWriteAttribute(impl_->writer, xml(name), xml(xmlText(value))));
}

void KMLWriter::writeElement(const std::string& name, const std::string& text) {
    if (!impl_->writer)
        return;
    impl_->check(xmlTextWriterWriteElement(impl_->writer, xml(name), xml(xmlText(text))));
}

void KMLWriter::endElement() {
    if (!impl_->writer)
        return;
    impl_->check(xmlTextWriterEndElement(impl_->writer));
}

std::optional<std::string> KMLWriter::finish() {
    if (!impl_->writer)
        return std::nullopt;
    impl_->check(xmlTextWriterEndDocument(impl_->writer));
    // Freeing the writer flushes the rest of its output into the buffer.
    xmlFreeTextWriter(impl_->writer);
    impl_->writer = nullptr;
    if (impl_->failed)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(impl_->buffer)),
                       static_cast<size_t>(xmlBufferLength(impl_->buffer)));
}
