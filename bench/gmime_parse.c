/* Peer driver for parse_compose.sh: GMime 3 parses every file given, read
 * into memory beforehand, and writes each leaf's decoded content to a null
 * stream; for compose it builds a new message from the decoded leaves
 * (Base64 parts) and writes it. Prints "parse MB/s", "compose MB/s" and
 * "parse messages/s", best of three runs after an untimed one that warms
 * up as our side's benchmark does, over the sum of the input sizes. */
#include <gmime/gmime.h>
#include <stdio.h>
#include <time.h>

/* Passed through the foreach call to VisitPart; leaves decides whether decoded content is kept or
   discarded. */
typedef struct {
    GPtrArray* leaves; /* GByteArray* of decoded content, or NULL when only parsing */
} Walk;

/* Seconds as a double, for differences only. The monotonic clock is not moved by changes to the
   system time; 12 s and 500,000,000 ns give 12.5. */
static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

/* Called for each object in a message's tree; decodes the content of leaf parts into the place the
   Walk selects. */
static void VisitPart(GMimeObject* parent, GMimeObject* part, gpointer data)
{
    (void)parent;
    Walk* walk = data;
    /* Containers such as multiparts are visited too, but have no content of their own to decode. */
    if (!GMIME_IS_PART(part))
        return;
    GMimeDataWrapper* content = g_mime_part_get_content((GMimePart*)part);
    if (!content)
        return;
    if (walk->leaves) {
        GByteArray* bytes = g_byte_array_new();
        GMimeStream* mem = g_mime_stream_mem_new_with_byte_array(bytes);
        /* The byte array goes into leaves and must survive the stream's release below, so the
           stream may not own it. */
        g_mime_stream_mem_set_owner((GMimeStreamMem*)mem, FALSE);
        /* Writing the wrapper out is what decodes the transfer encoding. */
        g_mime_data_wrapper_write_to_stream(content, mem);
        g_object_unref(mem);
        g_ptr_array_add(walk->leaves, bytes);
    } else {
        /* The decoding work is still done and so is timed; only the output is thrown away. */
        GMimeStream* null = g_mime_stream_null_new();
        g_mime_data_wrapper_write_to_stream(content, null);
        g_object_unref(null);
    }
}

/* The files are read into memory first, as our side parses from memory. */
typedef struct {
    /* Allocated by ReadSource and freed at the end of main. */
    char* data;
    size_t size;
} Source;

/* Loads a whole file, using its end position as the size. Returns 0 if it cannot be opened or
   gives fewer bytes than that. */
static int ReadSource(const char* path, Source* source)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    fseek(f, 0, SEEK_END);
    source->size = (size_t)ftell(f);
    fseek(f, 0, SEEK_SET);
    /* g_malloc(0) returns NULL, so an empty file still gets a one-byte buffer. */
    source->data = g_malloc(source->size ? source->size : 1);
    const int ok = fread(source->data, 1, source->size, f) == source->size;
    fclose(f);
    return ok;
}

/* Returns a new message that the caller must unref, or NULL if none could be built. The parser and
   stream references held here are dropped at once. */
static GMimeMessage* ParseSource(const Source* source)
{
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(source->data, source->size);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, NULL);
    g_object_unref(parser);
    g_object_unref(stream);
    return message;
}

/* Builds a multipart/mixed message with one attachment-like part per leaf and writes it to a null
   stream. The leaves stay the caller's. */
static void Compose(GPtrArray* leaves)
{
    GMimeMessage* message = g_mime_message_new(TRUE);
    g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_FROM, "A", "a@b.c");
    g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_TO, "D", "d@e.f");
    GMimeMultipart* multipart = g_mime_multipart_new_with_subtype("mixed");
    for (guint i = 0; i < leaves->len; i++) {
        GByteArray* bytes = g_ptr_array_index(leaves, i);
        GMimePart* part = g_mime_part_new_with_type("application", "octet-stream");
        GMimeStream* mem = g_mime_stream_mem_new_with_buffer((const char*)bytes->data, bytes->len);
        /* DEFAULT marks the bytes as already decoded. The Base64 set on the part below is applied
           when the message is written, so the encoding cost falls in that write. */
        GMimeDataWrapper* wrapper = g_mime_data_wrapper_new_with_stream(mem, GMIME_CONTENT_ENCODING_DEFAULT);
        g_mime_part_set_content(part, wrapper);
        g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
        g_mime_multipart_add(multipart, (GMimeObject*)part);
        /* The part and the multipart hold their own references, so the local ones are released on
           each round. */
        g_object_unref(wrapper);
        g_object_unref(mem);
        g_object_unref(part);
    }
    g_mime_message_set_mime_part(message, (GMimeObject*)multipart);
    GMimeStream* null = g_mime_stream_null_new();
    g_mime_object_write_to_stream((GMimeObject*)message, NULL, null);
    g_object_unref(null);
    g_object_unref(multipart);
    g_object_unref(message);
}

int main(int argc, char** argv)
{
    g_mime_init();
    const int count = argc - 1;
    /* Zeroed, so a file that cannot be opened leaves size 0 and a NULL pointer that g_free
       accepts. */
    Source* sources = g_new0(Source, count ? count : 1);
    double total = 0;
    for (int i = 0; i < count; i++)
        if (ReadSource(argv[i + 1], &sources[i]))
            total += (double)sources[i].size;
    double bestParse = 1e30, bestCompose = 1e30;
    /* Run 0 only warms up; runs 1 to 3 compete for the best time. */
    for (int run = 0; run < 4; run++) {
        /* This span covers parsing, decoding to the null stream and freeing each message. */
        double start = Now();
        for (int i = 0; i < count; i++) {
            GMimeMessage* message = ParseSource(&sources[i]);
            if (!message)
                continue;
            Walk walk = {NULL};
            g_mime_message_foreach(message, VisitPart, &walk);
            g_object_unref(message);
        }
        double parse = Now() - start;
        if (run > 0 && parse < bestParse)
            bestParse = parse;

        /* Adds up the Compose calls alone; the parsing and decoding that supply the leaves stay
           outside the clock. */
        double composeTime = 0;
        for (int i = 0; i < count; i++) {
            GMimeMessage* message = ParseSource(&sources[i]);
            if (!message)
                continue;
            /* The free function releases each byte array when the pointer array is unreferenced. */
            Walk walk = {g_ptr_array_new_with_free_func((GDestroyNotify)g_byte_array_unref)};
            g_mime_message_foreach(message, VisitPart, &walk);
            double t = Now();
            Compose(walk.leaves);
            composeTime += Now() - t;
            g_ptr_array_unref(walk.leaves);
            g_object_unref(message);
        }
        if (run > 0 && composeTime < bestCompose)
            bestCompose = composeTime;
    }
    /* A MB is 1,000,000 bytes: 50,000,000 bytes of input at a best of 0.5 s prints 100.0, and 200
       files in that time print 400.0. The compose rate also uses the input size, not the size
       written. */
    printf("%.1f %.1f %.1f\n", total / bestParse / 1e6, total / bestCompose / 1e6, count / bestParse);
    for (int i = 0; i < count; i++)
        g_free(sources[i].data);
    g_free(sources);
    g_mime_shutdown();
    return 0;
}
