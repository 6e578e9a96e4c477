#!/usr/bin/python3
"""Whole-process benchmark of the social-media report: velk with "twitter"
(HTML) on a generated social-media meta-network, once as one network and
once as a series of three networks (the tweets split by date). Prints wall
time, CPU time and peak resident memory of each velk process, its exit
status and the number of pages it wrote.

Two shapes of data:
  --shape bench   (default) TWEETS tweets of AGENTS agents: a third of the
                  tweets are retweets, with mentions, hashtags, words and
                  locations drawn evenly.
  --shape export  what a platform's export of POSTS posts gives: authors of
                  a heavy-tailed activity (a fixed share of the posts, so
                  that agents grow with posts), 30 % retweets carrying their
                  original's text, replies and quotes, mentions, about 1,500
                  hashtags, links, emoji among the words and six languages.

The script asks for every catalogue measure (allMeasures) unless
--no-measures is given; --keyentity adds the key-entity report. --sizes
runs one network of each size in turn and prints the growth exponent of
time and memory from one size to the next; --authors fixes the number of
authors of the export shape whatever the posts. --cpus runs velk on those
processors only (taskset), and the processor count velk sees is printed;
--timeout stops a run still going after that many seconds and prints the
peak memory it had reached and its last progress line. --hashes writes the SHA-256 of
every output file (the log left out, and a page's start time: they hold
the clock), so that two
builds' outputs can be compared; --keep-outputs keeps them.

  bench/velk_twitter_run.py --velk build/release/cli/velk
  bench/velk_twitter_run.py --tweets 10000 --agents 1000
  bench/velk_twitter_run.py --shape export --sizes 10000,100000,1000000 --no-measures --runs one
  bench/velk_twitter_run.py --shape export --authors 50000 --sizes 100000,300000,1000000 \
      --no-measures --runs one --cpus 0-3 --timeout 600
"""

import argparse
import hashlib
import math
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velk_vs_igraph import ROOT, read_time_report  # noqa: E402

LANGUAGES = [("en", 0.45), ("es", 0.15), ("fr", 0.1), ("de", 0.1), ("pt", 0.1), ("ja", 0.1)]
EMOJI = ["\U0001F600", "\U0001F602", "\U0001F60D", "\U0001F44D", "\U0001F525", "\u2764\ufe0f", "\U0001F64F",
         "\U0001F389", "\U0001F62D", "\U0001F914", "\U0001F4AF", "\u2728", "\U0001F680", "\U0001F440",
         "\U0001F60E", "\U0001F4A5"]


class Data:
    """The generated network: node ids, node properties and the links of each graph."""

    def __init__(self):
        self.agents = []        # (id, followers, verified, news agency)
        self.tweets = []        # (id, message, language, date, is retweet, has url, geotagged)
        self.hashtags = []
        self.words = []
        self.urls = []
        self.locations = []     # (id, latitude, longitude)
        self.graphs = []        # (id, source set, source type, target set, target type, links)


def generate_bench(tweets, agents, seed):
    """The even shape: the tweets as (sender, retweeted original or None,
    mentions, hashtags, words, location)."""
    rnd = random.Random(seed)
    rows = []
    for t in range(tweets):
        sender = min(int(rnd.paretovariate(1.2)) - 1, agents - 1)
        sender = rnd.randrange(agents) if rnd.random() < 0.7 else sender
        original = rnd.randrange(t) if t > 0 and rnd.random() < 0.33 else None
        mentions = rnd.sample(range(agents), rnd.randrange(3))
        hashtags = rnd.sample(range(500), rnd.randrange(3))
        words = rnd.sample(range(2000), 1 + rnd.randrange(5))
        location = rnd.randrange(50) if rnd.random() < 0.1 else None
        rows.append((sender, original, mentions, hashtags, words, location))
    return rows


def write_bench_network(path, network_id, rows, indices, agents, date):
    tweet_ids = set(indices)
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<DynamicNetwork><MetaNetwork id=%s>' % quoteattr(network_id))
        out.write('<properties><property id="importFile" type="text" value="bench.json"/>'
                  '<property id="importFileFormat" type="text" value="json"/>'
                  '<property id="importAggregationPeriod" type="text" value="day"/>'
                  '<property id="firstTweetDate" type="text" value="%s"/>'
                  '<property id="lastTweetDate" type="text" value="%s"/></properties><nodes>' % (date, date))
        out.write('<nodeclass type="agent" id="Agent"><propertyIdentities>'
                  '<propertyIdentity id="NUMBER_FOLLOWERS" type="number" singleValued="true"/>'
                  '<propertyIdentity id="IS_VERIFIED" type="number" singleValued="true"/></propertyIdentities>')
        rnd = random.Random(len(indices))
        for a in range(agents):
            out.write('<node id="u%d"><properties><property id="NUMBER_FOLLOWERS" value="%d"/>'
                      '<property id="IS_VERIFIED" value="%d"/></properties></node>'
                      % (a, rnd.randrange(5000), 1 if a % 97 == 0 else 0))
        out.write('</nodeclass><nodeclass type="event" id="Tweet"><propertyIdentities>'
                  '<propertyIdentity id="MESSAGE" type="text" singleValued="true"/>'
                  '<propertyIdentity id="LANGUAGE" type="categoryText" singleValued="true"/></propertyIdentities>')
        for t in indices:
            out.write('<node id="%d"><properties><property id="MESSAGE" value="message %d"/>'
                      '<property id="LANGUAGE" value="%s"/></properties></node>' % (t, t, "en" if t % 3 else "fr"))
        out.write('</nodeclass><nodeclass type="knowledge" id="Hashtag">')
        out.write("".join('<node id="#h%d"/>' % h for h in range(500)))
        out.write('</nodeclass><nodeclass type="knowledge" id="Word">')
        out.write("".join('<node id="w%d"/>' % w for w in range(2000)))
        out.write('</nodeclass><nodeclass type="location" id="Location"><propertyIdentities>'
                  '<propertyIdentity id="latitude" type="text" singleValued="true"/>'
                  '<propertyIdentity id="longitude" type="text" singleValued="true"/></propertyIdentities>')
        for place in range(50):
            out.write('<node id="p%d"><properties><property id="latitude" value="%.2f"/>'
                      '<property id="longitude" value="%.2f"/></properties></node>'
                      % (place, -40 + place, -100 + 2 * place))
        out.write('</nodeclass></nodes><networks>')

        def graph(graph_id, source, source_type, target, target_type, links):
            out.write('<network sourceType="%s" source="%s" targetType="%s" target="%s" id="%s" isDirected="true" '
                      'isBinary="true" allowSelfLoops="false">' % (source_type, source, target_type, target, graph_id))
            out.write("".join('<link source=%s target=%s/>' % (quoteattr(s), quoteattr(t)) for s, t in links))
            out.write('</network>')

        graph("Agent x Tweet - Sender", "Agent", "agent", "Tweet", "event",
              [("u%d" % rows[t][0], str(t)) for t in indices])
        graph("Tweet x Tweet - Retweeted-By", "Tweet", "event", "Tweet", "event",
              [(str(rows[t][1]), str(t)) for t in indices if rows[t][1] is not None and rows[t][1] in tweet_ids])
        graph("Tweet x Agent - Mentions", "Tweet", "event", "Agent", "agent",
              [(str(t), "u%d" % m) for t in indices for m in rows[t][2]])
        graph("Tweet x Hashtag", "Tweet", "event", "Hashtag", "knowledge",
              [(str(t), "#h%d" % h) for t in indices for h in rows[t][3]])
        graph("Tweet x Word", "Tweet", "event", "Word", "knowledge",
              [(str(t), "w%d" % w) for t in indices for w in rows[t][4]])
        graph("Tweet x Location", "Tweet", "event", "Location", "location",
              [(str(t), "p%d" % rows[t][5]) for t in indices if rows[t][5] is not None])
        out.write('</networks></MetaNetwork></DynamicNetwork>\n')


def zipf_weights(n, exponent):
    """Cumulative weights of ranks 1..n with weight 1/rank^exponent."""
    total = 0.0
    cumulative = []
    for rank in range(1, n + 1):
        total += 1.0 / rank ** exponent
        cumulative.append(total)
    return cumulative


class Post:
    __slots__ = ("index", "author", "kind", "parent", "mentions", "hashtags", "words", "url", "location", "day", "language")


def author_count(posts, args):
    """A fixed count (--authors), or the share of the posts."""
    if args.authors:
        return args.authors
    return max(2, int(round(posts * args.author_share)))


def generate_export(posts, authors, seed):
    """The export shape: a list of Post. Authors are ranked by activity
    (rank r posts with weight 1/r^0.9), so a few post thousands of times
    and most a handful; every author posts at least once when there are
    at least as many posts as authors."""
    rnd = random.Random(seed)
    author_weights = zipf_weights(authors, 0.9)
    # Everyone is mentioned by fame, which follows activity loosely.
    mention_weights = zipf_weights(authors, 1.0)
    hashtag_weights = zipf_weights(1500, 1.1)
    vocabulary = 6000
    word_weights = zipf_weights(vocabulary, 1.05)
    url_count = max(50, posts // 20)
    url_weights = zipf_weights(url_count, 1.0)
    language_of = []
    language_names = [name for name, _ in LANGUAGES]
    language_cumulative = []
    running = 0.0
    for _, weight in LANGUAGES:
        running += weight
        language_cumulative.append(running)
    for _ in range(authors):
        language_of.append(rnd.choices(language_names, cum_weights=language_cumulative)[0])

    drawn = rnd.choices(range(authors), cum_weights=author_weights, k=posts)
    # The first posts are each author's first, so that none is left out.
    order = list(range(authors)) + drawn[authors:] if posts >= authors else drawn
    rnd.shuffle(order)
    days = 30
    result = []
    retweetable = []  # indices of original posts, by popularity: picked from the end with a heavy tail
    for index in range(posts):
        post = Post()
        post.author = order[index]
        post.language = language_of[post.author]
        post.day = index * days // posts
        post.parent = None
        roll = rnd.random()
        if result and roll < 0.30 and retweetable:
            post.kind = "retweet"
            # Popular and recent originals are retweeted most.
            back = min(len(retweetable) - 1, int(rnd.paretovariate(0.8)) - 1)
            parent = result[retweetable[-1 - back] if rnd.random() < 0.5 else rnd.choice(retweetable)]
            post.parent = parent.index
            post.mentions = [parent.author]
            post.hashtags = parent.hashtags
            post.words = parent.words
            post.url = parent.url
            post.language = parent.language
            post.location = None
        else:
            if result and roll < 0.40:
                post.kind = "reply"
                post.parent = rnd.randrange(len(result))
            elif result and roll < 0.43:
                post.kind = "quote"
                post.parent = rnd.randrange(len(result))
            else:
                post.kind = "post"
            count = rnd.choices((0, 1, 2, 3), weights=(50, 30, 14, 6))[0]
            post.mentions = sorted(set(rnd.choices(range(authors), cum_weights=mention_weights, k=count)))
            if post.kind == "reply":
                post.mentions = sorted(set(post.mentions) | {result[post.parent].author})
            count = rnd.choices((0, 1, 2, 3, 4), weights=(35, 35, 18, 8, 4))[0]
            post.hashtags = sorted(set(rnd.choices(range(1500), cum_weights=hashtag_weights, k=count)))
            count = 4 + rnd.randrange(12)
            ranks = set(rnd.choices(range(vocabulary), cum_weights=word_weights, k=count))
            post.words = sorted("%s%d" % (post.language, r) for r in ranks)
            if rnd.random() < 0.25:
                post.words = sorted(set(post.words) | set(rnd.sample(EMOJI, 1 + rnd.randrange(2))))
            post.url = rnd.choices(range(url_count), cum_weights=url_weights)[0] if rnd.random() < 0.25 else None
            post.location = rnd.randrange(200) if rnd.random() < 0.05 else None
        post.index = index
        result.append(post)
        if post.kind != "retweet":
            retweetable.append(index)
    return result, authors


def write_export_network(path, network_id, posts, authors, seed):
    rnd = random.Random(seed + 7)
    tweet_ids = ["%d" % (1300000000000000000 + 7919 * p.index) for p in posts]
    retweeted = [0] * len(posts)
    for p in posts:
        if p.kind == "retweet":
            retweeted[p.parent] += 1
    hashtags = sorted({h for p in posts for h in p.hashtags})
    words = sorted({w for p in posts for w in p.words})
    urls = sorted({p.url for p in posts if p.url is not None})
    places = sorted({p.location for p in posts if p.location is not None})
    day0 = "2021-03-"

    def text(p):
        parts = []
        if p.kind == "retweet":
            parts.append("RT @user%d:" % posts[p.parent].author)
        parts.extend("@user%d" % m for m in p.mentions if p.kind != "retweet")
        parts.extend(p.words)
        parts.extend("#tag%d" % h for h in p.hashtags)
        if p.url is not None:
            parts.append("https://example.org/a/%d" % p.url)
        return " ".join(parts)

    with open(path, "w", encoding="utf-8") as out:
        w = out.write
        w('<?xml version="1.0" encoding="UTF-8"?>\n<DynamicNetwork><MetaNetwork id=%s>' % quoteattr(network_id))
        w('<properties><property id="importFile" type="text" value="posts.jsonl"/>'
          '<property id="importFileFormat" type="text" value="json"/>'
          '<property id="firstTweetDate" type="text" value="%s01"/>'
          '<property id="lastTweetDate" type="text" value="%s30"/></properties><nodes>' % (day0, day0))
        w('<nodeclass type="agent" id="Agent"><propertyIdentities>'
          '<propertyIdentity id="NUMBER_FOLLOWERS" type="number" singleValued="true"/>'
          '<propertyIdentity id="IS_VERIFIED" type="number" singleValued="true"/>'
          '<propertyIdentity id="IS_NEWS_AGENCY" type="number" singleValued="true"/></propertyIdentities>')
        for a in range(authors):
            followers = int(math.exp(rnd.gauss(5.0, 2.0)))
            w('<node id="user%d"><properties><property id="NUMBER_FOLLOWERS" value="%d"/>'
              '<property id="IS_VERIFIED" value="%d"/><property id="IS_NEWS_AGENCY" value="%d"/></properties></node>'
              % (a, followers, 1 if rnd.random() < 0.02 else 0, 1 if rnd.random() < 0.01 else 0))
        w('</nodeclass><nodeclass type="event" id="Tweet"><propertyIdentities>'
          '<propertyIdentity id="MESSAGE" type="text" singleValued="true"/>'
          '<propertyIdentity id="LANGUAGE" type="categoryText" singleValued="true"/>'
          '<propertyIdentity id="DATE" type="date" singleValued="true"/>'
          '<propertyIdentity id="IS_RETWEET" type="number" singleValued="true"/>'
          '<propertyIdentity id="RETWEET_COUNT" type="number" singleValued="true"/>'
          '<propertyIdentity id="HAS_URL" type="number" singleValued="true"/>'
          '<propertyIdentity id="IS_GEOTAGGED" type="number" singleValued="true"/></propertyIdentities>')
        for p in posts:
            w('<node id="%s"><properties><property id="MESSAGE" value=%s/><property id="LANGUAGE" value="%s"/>'
              '<property id="DATE" value="%s%02dT%02d:%02d:00"/><property id="IS_RETWEET" value="%d"/>'
              '<property id="RETWEET_COUNT" value="%d"/><property id="HAS_URL" value="%d"/>'
              '<property id="IS_GEOTAGGED" value="%d"/></properties></node>'
              % (tweet_ids[p.index], quoteattr(text(p)), p.language, day0, p.day + 1, p.index % 24, p.index % 60,
                 1 if p.kind == "retweet" else 0, retweeted[p.index], 0 if p.url is None else 1,
                 0 if p.location is None else 1))
        w('</nodeclass><nodeclass type="knowledge" id="Hashtag">')
        w("".join('<node id="#tag%d"/>' % h for h in hashtags))
        w('</nodeclass><nodeclass type="knowledge" id="Word">')
        w("".join('<node id=%s/>' % quoteattr(word) for word in words))
        w('</nodeclass><nodeclass type="resource" id="Url">')
        w("".join('<node id="https://example.org/a/%d"/>' % u for u in urls))
        w('</nodeclass><nodeclass type="location" id="Location"><propertyIdentities>'
          '<propertyIdentity id="latitude" type="text" singleValued="true"/>'
          '<propertyIdentity id="longitude" type="text" singleValued="true"/></propertyIdentities>')
        for place in places:
            w('<node id="place%d"><properties><property id="latitude" value="%.3f"/>'
              '<property id="longitude" value="%.3f"/></properties></node>'
              % (place, -60 + (place * 0.61) % 120, -170 + (place * 1.7) % 340))
        w('</nodeclass></nodes><networks>')

        def graph(graph_id, source, source_type, target, target_type, links):
            w('<network sourceType="%s" source="%s" targetType="%s" target="%s" id="%s" isDirected="true" '
              'isBinary="true" allowSelfLoops="false">' % (source_type, source, target_type, target, graph_id))
            for s, t in links:
                w('<link source=%s target=%s/>' % (quoteattr(s), quoteattr(t)))
            w('</network>')

        graph("Agent x Tweet - Sender", "Agent", "agent", "Tweet", "event",
              (("user%d" % p.author, tweet_ids[p.index]) for p in posts))
        for kind, graph_id in (("retweet", "Tweet x Tweet - Retweeted-By"), ("reply", "Tweet x Tweet - Replied-By"),
                               ("quote", "Tweet x Tweet - Quoted-By")):
            graph(graph_id, "Tweet", "event", "Tweet", "event",
                  ((tweet_ids[p.parent], tweet_ids[p.index]) for p in posts if p.kind == kind))
        graph("Tweet x Agent - Mentions", "Tweet", "event", "Agent", "agent",
              ((tweet_ids[p.index], "user%d" % m) for p in posts for m in p.mentions))
        graph("Tweet x Hashtag", "Tweet", "event", "Hashtag", "knowledge",
              ((tweet_ids[p.index], "#tag%d" % h) for p in posts for h in p.hashtags))
        graph("Tweet x Word", "Tweet", "event", "Word", "knowledge",
              ((tweet_ids[p.index], word) for p in posts for word in p.words))
        graph("Tweet x Url", "Tweet", "event", "Url", "resource",
              ((tweet_ids[p.index], "https://example.org/a/%d" % p.url) for p in posts if p.url is not None))
        graph("Tweet x Location", "Tweet", "event", "Location", "location",
              ((tweet_ids[p.index], "place%d" % p.location) for p in posts if p.location is not None))
        w('</networks></MetaNetwork></DynamicNetwork>\n')


def descendants(pid):
    """The process ids below `pid` (from /proc), nearest first."""
    out, todo = [], [pid]
    while todo:
        parent = todo.pop(0)
        try:
            with open("/proc/%d/task/%d/children" % (parent, parent)) as text:
                children = [int(c) for c in text.read().split()]
        except OSError:
            children = []
        out.extend(children)
        todo.extend(children)
    return out


def peak_mib(pid):
    """The peak resident memory (VmHWM) of a running process in MiB, or 0."""
    try:
        with open("/proc/%d/status" % pid) as text:
            for line in text:
                if line.startswith("VmHWM:"):
                    return float(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def last_progress(log):
    """The last progress line velk printed ("<step>: k of n nodes"), or ""."""
    try:
        with open(log, errors="replace") as text:
            found = re.findall(r"[^\r\n]*: \d+ of \d+ [a-z]+", text.read())
    except OSError:
        return ""
    return found[-1].strip() if found else ""


def run_velk(command, cwd, log, limit_mb, cpus=None, timeout=0):
    """Runs velk under /usr/bin/time, on the processors `cpus` (a taskset
    list) when given; returns (status, wall s, cpu s, peak RSS MiB, stopped).
    A run still going after `timeout` seconds (0: no bound) is stopped:
    its wall time is the bound, its peak memory the one it had reached,
    its cpu time unknown (-1) and `stopped` is the last progress line."""

    def limit():
        os.setsid()
        if limit_mb:
            size = limit_mb * 1024 * 1024
            resource.setrlimit(resource.RLIMIT_AS, (size, size))

    if cpus:
        command = ["taskset", "-c", cpus] + command
    report = os.path.join(cwd, "time_report.txt")
    start = time.monotonic()
    with open(log, "w") as out:
        process = subprocess.Popen(["/usr/bin/time", "-v", "-o", report] + command, cwd=cwd, stdout=out,
                                   stderr=subprocess.STDOUT, preexec_fn=limit)
        peak = 0.0
        if not timeout:
            process.wait()
        while process.poll() is None and time.monotonic() - start < timeout:
            for pid in descendants(process.pid):
                peak = max(peak, peak_mib(pid))
            time.sleep(0.5)
        if process.poll() is None:
            for pid in descendants(process.pid):
                peak = max(peak, peak_mib(pid))
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            return -9, time.monotonic() - start, -1.0, peak, last_progress(log) or "no progress line"
    wall, cpu, rss = read_time_report(report)
    return process.returncode, wall, cpu, rss, None


def run(args, directory, networks, label):
    out_dir = os.path.join(directory, "velk_out")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    inputs = "".join('<metaMatrix id="%s" filename="%s.xml"/>' % (n, n) for n in networks)
    formats = "".join("<format>%s</format>" % f for f in args.formats.split(","))
    reports = ('<report id="twitter" filename="velk_out/twitter"><formats>%s</formats></report>' % formats)
    if args.keyentity:
        reports = ('<report id="keyentity" filename="velk_out/keyentity"><formats>%s</formats></report>'
                   % formats) + reports
    measures = "" if args.no_measures else '<measures allMeasures="true"/>'
    with open(os.path.join(directory, "bench_script.xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input>%s</input><output>'
                  '%s<reports>%s</reports></output></velkScript>\n' % (inputs, measures, reports))
    command = [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue), "-s", "bench_script.xml",
               "-l", "velk_out/velk_log.txt"]
    status, wall, cpu, rss, stopped = run_velk(command, directory,
                                               os.path.join(directory, "velk_console_%s.txt" % label),
                                               args.limit_mb, args.cpus, args.timeout)
    pages = sum(1 for _, _, files in os.walk(out_dir) for f in files if f.endswith(".html"))
    if args.hashes:
        with open("%s.%s" % (args.hashes, label), "w") as listing:
            for root, _, files in sorted(os.walk(out_dir)):
                for name in sorted(files):
                    path = os.path.join(root, name)
                    if name == "velk_log.txt":
                        continue
                    with open(path, "rb") as data:
                        content = data.read()
                    # A main page tells when the run started.
                    if name.endswith(".html"):
                        content = re.sub(rb"Start time: [^<]*", b"Start time: -", content)
                    digest = hashlib.sha256(content).hexdigest()
                    listing.write("%s  %s\n" % (digest, os.path.relpath(path, out_dir)))
    if args.keep_outputs:
        kept = os.path.join(directory, "velk_out-%s-%s" % (args.keep_outputs, label))
        shutil.rmtree(kept, ignore_errors=True)
        os.rename(out_dir, kept)
    if stopped:
        print("  %s: stopped after %.0f s, at \"%s\"" % (label, wall, stopped))
    return status, wall, cpu, rss, pages, stopped


def load():
    return "%.2f %.2f %.2f" % os.getloadavg()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shape", choices=("bench", "export"), default="bench")
    parser.add_argument("--tweets", type=int, default=100000, help="posts of one run")
    parser.add_argument("--agents", type=int, default=10000, help="agents of the bench shape")
    parser.add_argument("--author-share", type=float, default=0.047618,
                        help="authors per post of the export shape (47,618 authors for 10^6 posts)")
    parser.add_argument("--authors", type=int, default=0,
                        help="a fixed number of authors of the export shape, whatever the posts (0: the share)")
    parser.add_argument("--sizes", help="comma-separated post counts, one network each (export shape)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--no-measures", action="store_true", help="the report alone: no allMeasures")
    parser.add_argument("--keyentity", action="store_true", help="also the key-entity report")
    parser.add_argument("--formats", default="html", help="report formats, comma-separated (html,csv)")
    parser.add_argument("--runs", default="one,series", help="one, series, or both (comma-separated)")
    parser.add_argument("--cpus", help="run velk on these processors only (a taskset list, e.g. 0-3)")
    parser.add_argument("--timeout", type=int, default=0,
                        help="stop a velk run after this many seconds and say where it was (0: no bound)")
    parser.add_argument("--limit-mb", type=int, default=0, help="address-space limit of velk in MiB (0: none)")
    parser.add_argument("--hashes", help="write the SHA-256 of every output file to HASHES.<run>")
    parser.add_argument("--keep-outputs", metavar="TAG", help="keep each run's outputs in velk_out-TAG-<run>")
    parser.add_argument("--velk", default=os.path.join(ROOT, "build", "release", "cli", "velk"),
                        help="the velk executable (a Release build)")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files and outputs here (default: a temporary directory)")
    parser.add_argument("--reuse", action="store_true", help="use the networks already in --workdir")
    args = parser.parse_args()
    if not os.access(args.velk, os.X_OK):
        sys.exit("no velk executable at %s (build the Release target velk, or pass --velk)" % args.velk)

    directory = os.path.abspath(args.workdir or tempfile.mkdtemp(prefix="velk_twitter_"))
    if args.hashes:
        args.hashes = os.path.abspath(args.hashes)
    os.makedirs(directory, exist_ok=True)
    processors = len(os.sched_getaffinity(0))
    if args.cpus:
        processors = int(subprocess.check_output(["taskset", "-c", args.cpus, "nproc"]).decode())
    print("machine: %d processors, load average %s at start; velk runs on %d processors%s"
          % (os.cpu_count(), load(), processors, " (taskset -c %s)" % args.cpus if args.cpus else ""))
    failed = False
    stops = 0
    if args.sizes:
        sizes = [int(s) for s in args.sizes.split(",")]
        print("%-10s %8s %12s %6s %8s %10s %10s %14s %8s %8s" % ("posts", "agents", "input MB", "procs", "status",
                                                                 "wall (s)", "cpu (s)", "peak RSS (MiB)", "pages",
                                                                 "load"))
        previous = None
        for posts in sizes:
            name = "n%d" % posts
            path = os.path.join(directory, name + ".xml")
            if not (args.reuse and os.path.exists(path)):
                data, authors = generate_export(posts, author_count(posts, args), args.seed)
                write_export_network(path, name, data, authors, args.seed)
                del data
            else:
                authors = author_count(posts, args)
            status, wall, cpu, rss, pages, stopped = run(args, directory, [name], name)
            print("%-10d %8d %12.1f %6d %8s %10.2f %10.2f %14.1f %8d %8s"
                  % (posts, authors, os.path.getsize(path) / 1e6, processors, "stopped" if stopped else status,
                     wall, cpu, rss, pages, load()))
            if previous is not None:
                ratio = posts / previous[0]
                # A stopped run's time is only a lower bound.
                print("  growth from %d posts: time %s%.2fx (exponent %.2f), memory %.2fx (exponent %.2f)"
                      % (previous[0], "at least " if stopped else "", wall / previous[1],
                         math.log(wall / previous[1]) / math.log(ratio), rss / previous[2],
                         math.log(rss / previous[2]) / math.log(ratio)))
            previous = (posts, wall, rss)
            stops += 1 if stopped else 0
            failed = failed or (not stopped and (status != 0 or pages == 0))
    else:
        start = time.monotonic()
        if not args.reuse:
            if args.shape == "bench":
                rows = generate_bench(args.tweets, args.agents, args.seed)
                write_bench_network(os.path.join(directory, "all.xml"), "all", rows, list(range(args.tweets)),
                                    args.agents, "2021-01-01")
                third = args.tweets // 3
                bounds = [(0, third), (third, 2 * third), (2 * third, args.tweets)]
                for k, (low, high) in enumerate(bounds):
                    write_bench_network(os.path.join(directory, "p%d.xml" % k), "p%d" % k, rows,
                                        list(range(low, high)), args.agents, "2021-01-0%d" % (k + 1))
            else:
                data, authors = generate_export(args.tweets, author_count(args.tweets, args), args.seed)
                write_export_network(os.path.join(directory, "all.xml"), "all", data, authors, args.seed)
                third = args.tweets // 3
                for k, (low, high) in enumerate([(0, third), (third, 2 * third), (2 * third, args.tweets)]):
                    part = [p for p in data if low <= p.index < high and (p.parent is None or p.parent >= low)]
                    # A post whose parent lies in an earlier part keeps its text, not its link.
                    write_export_network(os.path.join(directory, "p%d.xml" % k), "p%d" % k,
                                         renumber(part, low), authors, args.seed)
        print("network: %d tweets (generated in %.1f s) in %s" % (args.tweets, time.monotonic() - start, directory))
        print("%-16s %8s %12s %12s %14s %8s %8s" % ("run", "status", "wall (s)", "cpu (s)", "peak RSS (MiB)",
                                                   "pages", "load"))
        for label, networks in (("one", ["all"]), ("series", ["p0", "p1", "p2"])):
            if label not in args.runs.split(","):
                continue
            status, wall, cpu, rss, pages, stopped = run(args, directory, networks, label)
            print("%-16s %8s %12.2f %12.2f %14.1f %8d %8s" % ("one network" if label == "one" else "series of three",
                                                             "stopped" if stopped else status, wall, cpu, rss,
                                                             pages, load()))
            stops += 1 if stopped else 0
            failed = failed or (not stopped and (status != 0 or pages == 0))
    print("load average %s at end" % load())
    if failed:
        sys.exit("a run failed or wrote no pages; see the velk_console_*.txt files in %s" % directory)
    if stops:
        sys.exit("%d run(s) stopped at the %d s bound before they ended" % (stops, args.timeout))


def renumber(part, low):
    """The posts of one part, indexed from 0 within it."""
    out = []
    for p in part:
        q = Post()
        for field in Post.__slots__:
            setattr(q, field, getattr(p, field))
        q.index = p.index - low
        q.parent = None if p.parent is None else p.parent - low
        out.append(q)
    return out


if __name__ == "__main__":
    main()
