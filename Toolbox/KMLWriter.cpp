#include "Toolbox/KMLWriter.hpp"

#include <libxml/xmlwriter.h>

namespace {

const xmlChar* xml(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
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
    impl_->check(xmlTextWriterWriteAttribute(impl_->writer, xml(name), xml(value)));
}

void KMLWriter::writeElement(const std::string& name, const std::string& text) {
    if (!impl_->writer)
        return;
    impl_->check(xmlTextWriterWriteElement(impl_->writer, xml(name), xml(text)));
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
