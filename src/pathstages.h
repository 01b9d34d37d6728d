// A location path cut into stages that libxml2's XPath engine evaluates in
// time linear in what they visit.
//
// The engine evaluates a step from each node of the set before it, and
// merges what each gives into the result, checking every new node against
// every node found before (xmlXPathNodeSetMergeAndClear), which its
// operation limit does not count. `//x[p]//y[q]` merges the descendants of
// every x so, in time that grows with the square of the page (figures:
// docs/limits.md). Cut at its descendant steps, the path is evaluated a
// stage at a time from one node at a time (readnews.cpp), where no merge
// meets more than one context node's own nodes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// XPath's white space.
inline bool isxpathspace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The stages of `expression`: the first is evaluated from the context node,
// each later one (a path from ".") from each node that the stage before
// selects, in page order, skipping a node inside one already taken, whose
// nodes it would select again. The nodes of the last stage, each context's
// in page order one after another, are the nodes of the whole path, in page
// order.
//
// Only a location path cuts: steps separated by / and //, each an axis, a
// node test and predicates, with a cut before each // and each descendant
// or descendant-or-self step after the first. Every step after the first
// cut must go down (child, attribute, self, descendant, descendant-or-self),
// a descendant step after it may have no predicate (its positions count
// from the context node), and no stage may start with a self step. An expression of any other form, or with
// no cut, gives no stages: it is evaluated whole.
std::vector<std::string> pathstages(std::string_view expression);
