/*
 * Puts libpff's C handles behind the IPffReader and IPffItem interfaces. OpenPffReader opens the
 * file into a TFile, which the reader and the items made from it share, so the file closes only
 * after the last of them is gone. Property entries are copied out of the library's records before
 * those are freed and need no handle afterwards. Failures come out as EOutlookError, while
 * something merely absent gives null, empty data or a default, depending on the call.
 */
#include "ingestor/CPffReader.h"

#include <QtEndian>

#include <libpff.h>

namespace {

// Raises the library's error as EOutlookError (and frees it).
[[noreturn]] void Raise(const char* call, libpff_error_t* error)
{
    // Zeroed, so that a failure without an error object still gives a valid, empty text.
    char text[512] = {};
    if (error) {
        libpff_error_sprint(error, text, sizeof text);
        libpff_error_free(&error);
    }
    throw EOutlookError(QStringLiteral("%1 failed: %2").arg(QLatin1String(call), QString::fromUtf8(text).trimmed()));
}

// Calls a libpff function that takes the error pointer last; 1 found, 0 absent.
template <typename F, typename... A>
int Call(const char* name, F f, A... args)
{
    libpff_error_t* error = nullptr;
    const int result = f(args..., &error);
    // Only negative results raise. The caller gets 0 and 1 back and must check them where absence
    // matters.
    if (result < 0)
        Raise(name, error);
    return result;
}

// Writes the function's name once for both the call and the error text.
#define PFF(f, ...) Call(#f, f, __VA_ARGS__)

// TItem needs just the name for its shared_ptr; the class is defined further down.
class TFile;

class TItem : public IPffItem {
public:
    // Takes ownership of the handle, which must belong to the given file.
    TItem(std::shared_ptr<TFile> file, libpff_item_t* item) : File(std::move(file)), Handle(item) {}
    // The body runs before the File member is released, so the item is freed while its file is
    // still open.
    ~TItem() override { libpff_item_free(&Handle, nullptr); }

    quint32 Identifier() override
    {
        uint32_t id = 0;
        PFF(libpff_item_get_identifier, Handle, &id);
        return id;
    }
    int RecordSetCount() override
    {
        int count = 0;
        PFF(libpff_item_get_number_of_record_sets, Handle, &count);
        return count;
    }
    QList<TPffEntry> Entries(int set) override;
    int SubFolderCount() override { return Count(libpff_folder_get_number_of_sub_folders, "sub folders"); }
    std::shared_ptr<IPffItem> SubFolder(int index) override { return Child(libpff_folder_get_sub_folder, index); }
    int MessageCount() override { return Count(libpff_folder_get_number_of_sub_messages, "sub messages"); }
    std::shared_ptr<IPffItem> Message(int index) override { return Child(libpff_folder_get_sub_message, index); }
    std::shared_ptr<IPffItem> Recipients() override
    {
        libpff_item_t* recipients = nullptr;
        // A message without recipients gives null, which TPffMessage counts as 0 recipients.
        return PFF(libpff_message_get_recipients, Handle, &recipients) == 1 ? Wrap(recipients) : nullptr;
    }
    int AttachmentCount() override { return Count(libpff_message_get_number_of_attachments, "attachments"); }
    std::shared_ptr<IPffItem> Attachment(int index) override { return Child(libpff_message_get_attachment, index); }
    QByteArray AttachmentData() override;
    QByteArray RtfBody() override;

private:
    using TCountCall = int (*)(libpff_item_t*, int*, libpff_error_t**);
    using TChildCall = int (*)(libpff_item_t*, int, libpff_item_t**, libpff_error_t**);

    // Stricter than PFF: a result of 0 raises as well, because a count must exist. The error text
    // may then be empty.
    int Count(TCountCall call, const char* what)
    {
        int count = 0;
        libpff_error_t* error = nullptr;
        if (call(Handle, &count, &error) != 1)
            Raise(what, error);
        return count;
    }
    // The index counts from 0. As in Count, anything but 1 raises, so the returned item is never
    // null.
    std::shared_ptr<IPffItem> Child(TChildCall call, int index)
    {
        libpff_item_t* child = nullptr;
        libpff_error_t* error = nullptr;
        if (call(Handle, index, &child, &error) != 1)
            Raise("item", error);
        return Wrap(child);
    }
    // Passes the file on, so a child stays usable after its parent is gone.
    std::shared_ptr<IPffItem> Wrap(libpff_item_t* item) { return std::make_shared<TItem>(File, item); }
    TPffEntry ReadEntry(libpff_record_entry_t* entry);

    std::shared_ptr<TFile> File;
    libpff_item_t* Handle;
};

// The open file; items keep it alive.
class TFile {
public:
    libpff_file_t* Handle = nullptr;
    ~TFile()
    {
        // Null when the file could not be initialized or opened; there is nothing to close then.
        if (Handle) {
            libpff_file_close(Handle, nullptr);
            libpff_file_free(&Handle, nullptr);
        }
    }
};

class TReader : public IPffReader {
public:
    explicit TReader(std::shared_ptr<TFile> file) : File(std::move(file)) {}
    std::shared_ptr<IPffItem> MessageStore() override { return Get(libpff_file_get_message_store); }
    std::shared_ptr<IPffItem> RootFolder() override { return Get(libpff_file_get_root_folder); }
    // Gives null for an identifier the file does not have, which lets TPffStore fall back to other
    // ways of finding a folder.
    std::shared_ptr<IPffItem> ItemByIdentifier(quint32 identifier) override
    {
        libpff_item_t* item = nullptr;
        return PFF(libpff_file_get_item_by_identifier, File->Handle, uint32_t(identifier), &item) == 1
            ? std::make_shared<TItem>(File, item)
            : nullptr;
    }
    int AsciiCodePage() override
    {
        // Stays 1252 when the library finds no code page in the file.
        int codePage = 1252;
        PFF(libpff_file_get_ascii_codepage, File->Handle, &codePage);
        return codePage;
    }

private:
    using TGetCall = int (*)(libpff_file_t*, libpff_item_t**, libpff_error_t**);
    std::shared_ptr<IPffItem> Get(TGetCall call)
    {
        libpff_item_t* item = nullptr;
        libpff_error_t* error = nullptr;
        const int result = call(File->Handle, &item, &error);
        if (result < 0)
            Raise("file", error);
        // A result of 0 means that the file has no such item, and the caller gets null.
        return result == 1 ? std::make_shared<TItem>(File, item) : nullptr;
    }
    std::shared_ptr<TFile> File;
};

// Copies one property out of the library: id, type and bytes, and for a named property its set and
// name. The caller still owns entry and frees it.
TPffEntry TItem::ReadEntry(libpff_record_entry_t* entry)
{
    TPffEntry result;
    uint32_t type = 0;
    uint32_t valueType = 0;
    PFF(libpff_record_entry_get_entry_type, entry, &type);
    PFF(libpff_record_entry_get_value_type, entry, &valueType);
    result.Id = type;
    result.ValueType = valueType;
    size_t size = 0;
    // An entry without data is kept, with empty Data, so a lookup still finds it.
    if (PFF(libpff_record_entry_get_data_size, entry, &size) == 1 && size > 0) {
        result.Data.resize(qsizetype(size));
        PFF(libpff_record_entry_get_data, entry, reinterpret_cast<uint8_t*>(result.Data.data()), size);
    }
    libpff_name_to_id_map_entry_t* name = nullptr;
    if (PFF(libpff_record_entry_get_name_to_id_map_entry, entry, &name) == 1 && name) {
        result.Named = true;
        // The first three fields are turned from little-endian: bytes 02 20 06 00 become
        // 0x00062002. The last eight bytes are taken in order.
        uint8_t guid[16] = {};
        uint8_t kind = 0;
        PFF(libpff_name_to_id_map_entry_get_guid, name, guid, sizeof guid);
        // The file keeps GUIDs in little-endian order.
        result.NameSet = QUuid(qFromLittleEndian<uint>(guid), qFromLittleEndian<ushort>(guid + 4),
                               qFromLittleEndian<ushort>(guid + 6), guid[8], guid[9], guid[10], guid[11], guid[12],
                               guid[13], guid[14], guid[15]);
        PFF(libpff_name_to_id_map_entry_get_type, name, &kind);
        // A named property is known either by a string or by a number, and only the matching field
        // is filled.
        if (kind == LIBPFF_NAME_TO_ID_MAP_ENTRY_TYPE_STRING) {
            size_t length = 0;
            PFF(libpff_name_to_id_map_entry_get_utf8_string_size, name, &length);
            QByteArray text(qsizetype(length), '\0');
            PFF(libpff_name_to_id_map_entry_get_utf8_string, name, reinterpret_cast<uint8_t*>(text.data()), length);
            // Reading it as a C string stops at the first zero byte, so an end-of-string byte
            // counted in length does not get into the name.
            result.NameString = QString::fromUtf8(text.constData());
        } else {
            PFF(libpff_name_to_id_map_entry_get_number, name, &result.NameNumber);
        }
    }
    return result;
}

// PFF raises on failure, so both levels of handles are freed on the normal path and on the
// exception path. Without the catch blocks a damaged entry would leak its record set.
QList<TPffEntry> TItem::Entries(int set)
{
    libpff_record_set_t* records = nullptr;
    PFF(libpff_item_get_record_set_by_index, Handle, set, &records);
    QList<TPffEntry> entries;
    try {
        int count = 0;
        PFF(libpff_record_set_get_number_of_entries, records, &count);
        for (int i = 0; i < count; ++i) {
            libpff_record_entry_t* entry = nullptr;
            PFF(libpff_record_set_get_entry_by_index, records, i, &entry);
            // The entry is freed here before the outer handler frees the set it came from.
            try {
                entries << ReadEntry(entry);
            } catch (...) {
                libpff_record_entry_free(&entry, nullptr);
                throw;
            }
            libpff_record_entry_free(&entry, nullptr);
        }
    } catch (...) {
        libpff_record_set_free(&records, nullptr);
        throw;
    }
    libpff_record_set_free(&records, nullptr);
    return entries;
}

QByteArray TItem::AttachmentData()
{
    size64_t size = 0;
    if (PFF(libpff_attachment_get_data_size, Handle, &size) != 1 || size == 0)
        return {};
    // The limit is 2^31 bytes: 2147483648 still passes, one more raises. The check comes before
    // the buffer is allocated.
    if (size > size64_t(1) << 31)
        throw EOutlookError(QStringLiteral("The attachment is too large."));
    QByteArray data(qsizetype(size), '\0');
    libpff_error_t* error = nullptr;
    // Starts from the beginning even if the data was read before through this handle.
    if (libpff_attachment_data_seek_offset(Handle, 0, SEEK_SET, &error) < 0)
        Raise("libpff_attachment_data_seek_offset", error);
    const ssize_t read = libpff_attachment_data_read_buffer(Handle, reinterpret_cast<uint8_t*>(data.data()), size_t(size), &error);
    if (read < 0)
        Raise("libpff_attachment_data_read_buffer", error);
    // If fewer bytes came than announced, the rest of the buffer would be zeros that are not part
    // of the attachment.
    data.truncate(qsizetype(read));
    return data;
}

QByteArray TItem::RtfBody()
{
    size_t size = 0;
    // An empty result tells TPffMessage::HtmlBody that there is no RTF to search for HTML.
    if (PFF(libpff_message_get_rtf_body_size, Handle, &size) != 1 || size == 0)
        return {};
    QByteArray rtf(qsizetype(size), '\0');
    PFF(libpff_message_get_rtf_body, Handle, reinterpret_cast<uint8_t*>(rtf.data()), size);
    // The size counts an end-of-string byte.
    while (rtf.endsWith('\0'))
        rtf.chop(1);
    return rtf;
}

} // namespace

std::unique_ptr<IPffReader> OpenPffReader(const QString& fileName)
{
    // Owns the library handle from the start, so an exception further on cannot leak it.
    auto file = std::make_shared<TFile>();
    libpff_error_t* error = nullptr;
    if (libpff_file_initialize(&file->Handle, &error) != 1)
        Raise("libpff_file_initialize", error);
    if (libpff_file_open(file->Handle, QFile::encodeName(fileName).constData(), LIBPFF_OPEN_READ, &error) != 1) {
        // The file is not open, so it is freed without a close. Freeing also sets the handle to
        // null, and the TFile destructor then leaves it alone.
        libpff_file_free(&file->Handle, nullptr);
        Raise("libpff_file_open", error);
    }
    return std::make_unique<TReader>(std::move(file));
}
