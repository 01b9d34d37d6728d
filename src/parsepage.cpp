#include "parsepage.h"

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gumbo.h>
#include <libxml/xmlerror.h>

#include "buildtree.h"
#include "config.h"
#include "cputime.h"
#include "markuptext.h"

namespace {

// What gumbo builds, taken from a few large blocks that are freed together
// once the tree has been handed to libxml2: gumbo frees little before the
// end of a parse, and one free of each block costs less than one of each
// node. Counted against maxparsemib; the parse's CPU time is looked at as
// it allocates, which it does for every tag. Past either bound, the parse
// is left at once (longjmp, through gumbo's C code alone) and the page
// refused.
struct budget {
    enum reason { none, memory, time, nomemory };

    struct block {
        block *previous;
    };
    block *last = nullptr;
    char *next = nullptr;
    char *end = nullptr;
    std::size_t blocksize = 64 << 10;
    std::size_t taken = 0;  // from the system, in blocks
    unsigned calls = 0;
    double cpustart = 0;
    std::chrono::steady_clock::time_point nextlook;
    reason why = none;
    std::jmp_buf leave;

    budget() : cpustart(cpuseconds()), nextlook(std::chrono::steady_clock::now()) {}
    budget(const budget &) = delete;
    budget &operator=(const budget &) = delete;
    ~budget()
    {
        while (last) {
            block *previous = last->previous;
            std::free(last);
            last = previous;
        }
    }

    [[noreturn]] void refuse(reason r)
    {
        why = r;
        std::longjmp(leave, 1);
    }

    // The CPU clock is read at most every few milliseconds of wall time, and
    // the wall clock every few calls: both cost more than an allocation.
    void look()
    {
        auto now = std::chrono::steady_clock::now();
        if (now < nextlook)
            return;
        nextlook = now + std::chrono::milliseconds(5);
        if (cpuseconds() - cpustart > maxparseseconds)
            refuse(time);
    }

    void *allocate(std::size_t size)
    {
        if (++calls % 16 == 0)
            look();
        // gumbo keeps pointers, sizes and ints: nothing aligned wider.
        constexpr std::size_t align = alignof(void *) > alignof(std::size_t) ? alignof(void *)
                                                                               : alignof(std::size_t);
        size = size ? (size + align - 1) / align * align : align;
        if (size <= std::size_t(end - next)) {
            void *p = next;
            next += size;
            return p;
        }
        constexpr std::size_t header = (sizeof(block) + align - 1) / align * align;
        bool own = size > blocksize / 4;  // a large one gets a block of its own
        std::size_t bytes = header + (own ? size : blocksize);
        if (bytes > (std::size_t(maxparsemib) << 20) - taken)
            refuse(memory);
        auto *b = static_cast<block *>(std::malloc(bytes));
        if (!b)
            refuse(nomemory);
        b->previous = last;
        last = b;
        taken += bytes;
        char *start = reinterpret_cast<char *>(b) + header;
        if (own)
            return start;
        next = start + size;
        end = start + blocksize;
        if (blocksize < (1 << 20))
            blocksize *= 2;
        return start;
    }
};

void *allocate(void *userdata, std::size_t size)
{
    return static_cast<budget *>(userdata)->allocate(size);
}

void deallocate(void *, void *)
{
    // Freed with the budget's blocks.
}

// Parses within the budget; null if the budget refused the page. Holds
// nothing that a longjmp out of it would have to destroy.
GumboOutput *parsewithin(budget &b, const GumboOptions &options, std::string_view page)
{
    if (setjmp(b.leave) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, page.data(), page.size());
}

#if LIBXML_VERSION >= 21200
void quiet(void *, const xmlError *) {}
#else
void quiet(void *, xmlErrorPtr) {}
#endif

}  // namespace

pagetree parsepage(std::string_view page)
{
    if (page.empty())
        throw std::runtime_error("read page: the page is empty");
    // A body of white space alone holds no page, whatever a parser makes of
    // it: as an empty one, it stops the watcher.
    if (std::all_of(page.begin(), page.end(), ishtmlspace))
        throw std::runtime_error("read page: no HTML document could be built from it");
    budget b;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = deallocate;
    options.userdata = &b;
    options.max_errors = 0;  // the mark-up's faults are of no use to the user
    GumboOutput *output = parsewithin(b, options, page);
    switch (b.why) {
    case budget::none:
        break;
    case budget::memory:
        throw std::runtime_error("read page: the page's tree takes the parser more than " +
                                 std::to_string(maxparsemib) + " MiB");
    case budget::time:
        throw std::runtime_error("read page: parsing the page takes more than " +
                                 std::to_string(maxparseseconds) + " s of CPU");
    case budget::nomemory:
        throw std::runtime_error("read page: out of memory");
    }
    if (!output || !output->document)
        throw std::runtime_error("read page: no HTML document could be built from it");
    // libxml2 complains of an id given twice, say: nothing the user can use.
    xmlSetStructuredErrorFunc(nullptr, quiet);
    return buildtree(output->document);
}
