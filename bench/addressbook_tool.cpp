// The whole-process runs of addressbook.sh, each what abook's run does, start
// to exit; linked with the address book code alone, as its start is timed:
//   --load-save DIR COUNT   one load and save of the book DIR holds
//   --load-lookup DIR COUNT one load and the lookup of "jo77", printed
#include "bench/GeneratedAddressBooks.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s --load-save|--load-lookup DIR COUNT\n", argv[0]);
        return 2;
    }
    const QByteArray mode(argv[1]);
    // As abook's runs have no event loop, this one starts none either.
    TAddressBookService service;
    GeneratedAddressBooks::LoadBook(service, QString::fromLocal8Bit(argv[2]) + u'/', std::atoi(argv[3]));
    if (mode == "--load-save") {
        service.CurrentBook->SetSaved(false);
        return service.SaveChangedBooks(nullptr) ? 0 : 1;
    }
    QStringList list;
    service.CollectMatches(QStringLiteral("jo77"), list, 15, true);
    std::printf("%s", qPrintable(list.join(u'\n') + u'\n'));
    return 0;
}
