/* The floor of an index rebuild, for store_vs_neomutt.sh: maps a mailbox file
 * and counts its "From " separators with memmem, touching nothing else.
 * Prints the count and the seconds taken. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s MAILBOX\n", argv[0]);
        return 2;
    }
    const double start = Now();
    const int fd = open(argv[1], O_RDONLY);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        perror(argv[1]);
        return 1;
    }
    long count = 0;
    if (info.st_size > 0) {
        const char* data = mmap(NULL, (size_t)info.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            perror("mmap");
            return 1;
        }
        const char* end = data + info.st_size;
        count = info.st_size >= 5 && memcmp(data, "From ", 5) == 0;
        for (const char* at = data; (at = memmem(at, (size_t)(end - at), "\nFrom ", 6)) != NULL; at += 6)
            ++count;
        munmap((void*)data, (size_t)info.st_size);
    }
    close(fd);
    printf("%ld %.4f\n", count, Now() - start);
    return 0;
}
