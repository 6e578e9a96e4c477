// Language detection on ordinary prose written for this test (never taken
// from the stop-word lists): tessarin, run with the example's settings and the
// general-language files the build makes from Debian's stop-word lists, finds
// each text's own language. One engine maps the texts one after another, so
// the log lines between a text's "Mapping:" line and the next belong to that
// text. The same run shows the general delete list taking a language's column
// when the first text of that language is met.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"
#include "ts_test_demo.h"

using test_support::ProcessRun;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

// Each paragraph becomes a text file of its own, and the language serves both as the start of the
// file name and as the name expected in the log, so its spelling must match what tessarin prints.
// The plain pointers refer to string literals, which last for the whole program.
struct Prose {
    const char* language;  // its column name
    std::vector<const char*> paragraphs;
};

// Three paragraphs of 40 to 80 words for each language. Danish is measured
// apart: most of its stop words are Norwegian or Swedish too, so too few of
// its own are left to find it reliably.
const std::vector<Prose> kProse = {
    {"english",
     {
      "Every morning the baker on our street opens her shop before the sun is up. She says that the "
      "first hour is the quietest of the day, and that she likes to listen to the radio while the bread "
      "is in the oven. By seven o'clock there is a long line of neighbours at the door, and most of "
      "them know each other by name.",
      "The small museum in the old railway station has been closed for two years. The roof was leaking "
      "and some of the paintings had to be moved to a dry room in the town hall. Now the repairs are "
      "finished, and the museum will open again in May with a new exhibition about the history of the "
      "railway and the people who worked there.",
      "My grandfather kept a notebook in which he wrote down the weather of every single day. He did "
      "this for almost forty years, and he never missed a morning. When we found the notebooks after "
      "his death, we were surprised by how much they told us about him: what he planted, when he was "
      "ill, and which of his friends came to visit."}},
    {"french",
     {
      "Chaque été, nous partons dans un petit village de montagne où mes grands-parents avaient une "
      "maison. Il n'y a pas de supermarché, seulement une boulangerie et un café sur la place. Le soir, "
      "les enfants jouent au ballon pendant que les adultes discutent sur les bancs. Pour nous, ce sont "
      "les meilleures vacances, car personne ne regarde sa montre.",
      "La ville a décidé de planter des arbres dans toutes les rues du centre. Les travaux ont commencé "
      "au printemps et ils dureront encore plusieurs mois. Certains commerçants se plaignent du bruit "
      "et de la poussière, mais la plupart des habitants pensent que le quartier sera beaucoup plus "
      "agréable quand les arbres auront grandi.",
      "Mon voisin apprend le piano depuis l'hiver dernier. Au début, il jouait toujours le même "
      "morceau, très lentement, et nous l'entendions à travers le mur tous les soirs. Maintenant il "
      "joue beaucoup mieux, et parfois je m'arrête dans l'escalier pour l'écouter. Il m'a dit qu'il "
      "voulait donner un petit concert pour tout l'immeuble à Noël."}},
    {"german",
     {
      "Jeden Samstag fahren wir mit dem Fahrrad zum Markt in der Altstadt. Dort kaufen wir Obst, Gemüse "
      "und frisches Brot bei einer Bäckerei, die es schon seit hundert Jahren gibt. Meine Tochter "
      "bekommt immer einen Apfel von der Frau am Obststand, weil sie sich seit dem ersten Besuch "
      "kennen. Danach trinken wir noch einen Kaffee und gehen langsam nach Hause.",
      "Die Bibliothek unserer Stadt hat im letzten Jahr neue Öffnungszeiten eingeführt. Jetzt ist sie "
      "auch am Sonntag geöffnet, und viele Familien kommen mit ihren Kindern, um Bücher auszuleihen "
      "oder einfach in Ruhe zu lesen. Die Mitarbeiter haben außerdem eine kleine Ecke mit Spielen "
      "eingerichtet, in der sich die Kleinen beschäftigen können, während die Eltern stöbern.",
      "Als ich ein Kind war, hatte mein Onkel einen kleinen Bauernhof am Rand des Dorfes. In den Ferien "
      "durfte ich bei ihm wohnen und ihm bei der Arbeit helfen. Wir standen früh auf, fütterten die "
      "Hühner und brachten die Kühe auf die Weide. Ich habe damals mehr über das Leben gelernt als in "
      "der Schule."}},
    {"spanish",
     {
      "Todos los domingos mi abuela prepara una comida muy grande para toda la familia. Llegan mis "
      "tíos, mis primos y a veces también algunos vecinos que viven solos. Comemos en el patio cuando "
      "hace buen tiempo, y después de la comida los mayores se quedan hablando durante horas mientras "
      "los niños juegan en la calle.",
      "El ayuntamiento ha abierto un nuevo centro para los jóvenes del barrio. En el edificio hay una "
      "sala de música, una pequeña biblioteca y un gimnasio que está abierto hasta las diez de la "
      "noche. Según el alcalde, el objetivo es que los chicos tengan un lugar seguro donde pasar la "
      "tarde y conocer a otras personas.",
      "Hace tres años decidí aprender a cocinar, porque estaba cansado de comer siempre lo mismo. Al "
      "principio quemaba el arroz y no sabía cuánta sal poner en la sopa. Poco a poco fui mejorando con "
      "la ayuda de unos libros viejos de mi madre, y ahora mis amigos me piden que prepare la cena "
      "cuando nos reunimos."}},
    {"italian",
     {
      "Ogni mattina prendo il treno per andare al lavoro, e il viaggio dura quasi un'ora. Di solito "
      "leggo un libro o guardo il paesaggio dal finestrino, perché la linea passa vicino al mare. In "
      "estate il treno è pieno di turisti con le valigie, mentre in inverno siamo sempre le stesse "
      "persone e ormai ci salutiamo tutti.",
      "Nel nostro quartiere hanno aperto un piccolo negozio di biciclette usate. Il proprietario è un "
      "signore anziano che ripara ogni bicicletta con grande pazienza e poi la vende a un prezzo molto "
      "basso. Molti studenti dell'università vanno da lui, e spesso si fermano a parlare con lui anche "
      "quando non hanno bisogno di niente.",
      "Quando ero piccola, passavo le vacanze dai miei nonni in campagna. La casa era vecchia e non "
      "c'era la televisione, ma non mi annoiavo mai. Durante il giorno aiutavo la nonna nell'orto, e la "
      "sera il nonno raccontava storie della guerra e della sua giovinezza. Ricordo ancora il profumo "
      "del pane che cuoceva nel forno."}},
    {"portuguese",
     {
      "Todas as manhãs, o meu vizinho sai de casa às seis horas para correr no parque. Ele diz que "
      "precisa desse tempo sozinho para pensar e organizar o dia. No inverno, quando ainda está escuro, "
      "leva uma lanterna pequena e um casaco amarelo, para que os carros o possam ver na estrada.",
      "A escola da nossa aldeia vai receber uma nova biblioteca no próximo ano. Os pais dos alunos "
      "organizaram uma festa para recolher dinheiro, e muitas famílias ofereceram livros que já não "
      "usavam. A professora mais antiga ficou muito emocionada, porque esperava por este projeto há "
      "mais de vinte anos.",
      "Quando eu era criança, o meu pai levava-me ao mercado do peixe todos os sábados. Lembro-me do "
      "barulho, das vozes dos vendedores e do cheiro forte do mar. Ele conhecia todos os pescadores "
      "pelo nome e sabia sempre qual era o melhor peixe do dia. Hoje sou eu que levo os meus filhos ao "
      "mesmo mercado."}},
    {"dutch",
     {
      "Elke zaterdag fietsen wij met de kinderen naar de markt in het centrum van de stad. Daar kopen "
      "we groenten, kaas en vers brood bij een kraam die al jaren op dezelfde plek staat. De kinderen "
      "krijgen altijd een stukje kaas van de verkoper, omdat hij ze nog kent van toen ze heel klein "
      "waren.",
      "De gemeente heeft besloten om het oude zwembad niet te sluiten. Veel mensen uit de buurt hadden "
      "een brief geschreven, omdat het zwembad voor hen een belangrijke plek is om elkaar te ontmoeten. "
      "Volgend jaar wordt het gebouw gerenoveerd, maar de lessen voor kinderen gaan gewoon door in een "
      "tijdelijke hal naast de school.",
      "Mijn oma woonde vroeger in een klein huis aan het water. Als kind logeerde ik daar in de zomer, "
      "en we gingen elke ochtend samen vissen. Ze vertelde me verhalen over haar jeugd en over de "
      "strenge winters waarin het hele kanaal bevroren was. Ik denk nog vaak aan die rustige dagen bij "
      "haar."}},
    {"russian",
     {
      "Каждое утро моя соседка выходит во двор и кормит голубей. Она делает это уже много лет, и птицы "
      "знают её и ждут у двери. Иногда к ней подходят дети, и она даёт им немного хлеба, чтобы они тоже "
      "могли покормить птиц. Мне кажется, что без неё наш двор был бы совсем другим.",
      "В нашем городе недавно открыли новую библиотеку рядом с парком. Там есть большой зал для чтения, "
      "комната для детей и маленькое кафе на первом этаже. По выходным в библиотеке проходят встречи с "
      "писателями, и на них всегда приходит много людей, которые хотят задать свои вопросы.",
      "Когда я был маленьким, мы каждое лето ездили к бабушке в деревню. У неё был большой сад, где "
      "росли яблоки и вишни. Мы помогали ей собирать ягоды, а вечером сидели на крыльце и слушали её "
      "истории о войне и о том, как она жила в молодости. Я до сих пор помню вкус её пирогов."}},
    {"finnish",
     {
      "Joka aamu isoisäni kävelee koiransa kanssa järven rantaan. Hän sanoo, että se on päivän paras "
      "hetki, koska silloin on vielä hiljaista eikä ketään ole liikkeellä. Talvella hän kulkee samaa "
      "reittiä lumessa, vaikka pakkasta olisi kaksikymmentä astetta. Koira odottaa joka päivä oven "
      "vieressä, kun hän pukee takkia päälleen.",
      "Kaupunki on päättänyt rakentaa uuden uimahallin koulun viereen. Monet asukkaat ovat tyytyväisiä, "
      "koska vanha halli on ollut kiinni jo kaksi vuotta. Rakennustyöt alkavat keväällä, ja hallin "
      "pitäisi olla valmis ensi vuoden syksynä. Sillä välin lapset käyvät uimassa naapurikunnassa, "
      "johon on noin puolen tunnin matka bussilla.",
      "Kun olin lapsi, vietin kesät mökillä saaressa, jonne ei ollut tietä. Meidän piti soutaa veneellä "
      "joka kerta, kun halusimme käydä kaupassa. Illalla istuimme saunan jälkeen laiturilla ja "
      "katselimme, kuinka aurinko laski metsän taakse. Ne kesät olivat elämäni onnellisimpia aikoja, ja "
      "muistan ne vieläkin hyvin."}},
    {"hungarian",
     {
      "Minden reggel a nagymamám kimegy a kertbe, és megnézi, hogy mi nőtt az éjszaka. Azt mondja, hogy "
      "a növények is érzik, ha valaki törődik velük. Nyáron sok paradicsomot és paprikát szed, amiből "
      "aztán ebédet főz az egész családnak. A szomszédok is gyakran kapnak tőle egy kosár zöldséget.",
      "A városunk könyvtára tavaly új épületbe költözött a folyó partján. Az új házban sokkal több hely "
      "van, ezért most már gyerekeknek szóló foglalkozásokat is tartanak minden szombaton. A "
      "könyvtárosok szerint azóta sokkal többen járnak oda, és egyre több fiatal iratkozik be, akik "
      "korábban nem olvastak.",
      "Amikor kisfiú voltam, a nyarakat a nagyszüleimnél töltöttem egy kis faluban. Reggel korán "
      "keltünk, és együtt mentünk a piacra, ahol a nagyapám mindenkit ismert. Délután a patakban "
      "fürödtünk a barátaimmal, este pedig a tornácon ültünk, és hallgattuk a régi történeteket. Ezek "
      "voltak életem legszebb napjai."}},
    {"indonesian",
     {
      "Setiap pagi ibu saya bangun sebelum matahari terbit untuk memasak sarapan bagi seluruh keluarga. "
      "Dia selalu membuat nasi goreng atau bubur, tergantung apa yang ada di dapur. Setelah itu dia "
      "berjalan ke pasar yang tidak jauh dari rumah kami, dan biasanya dia pulang dengan membawa sayur "
      "dan buah segar.",
      "Pemerintah kota sudah membangun taman baru di dekat sungai. Di taman itu ada jalan untuk "
      "bersepeda, tempat bermain untuk anak-anak, dan banyak pohon besar yang memberikan tempat teduh. "
      "Pada hari Minggu, banyak keluarga datang ke sana untuk berjalan-jalan atau makan bersama di "
      "bawah pohon.",
      "Ketika saya masih kecil, kami sering mengunjungi kakek dan nenek di desa. Rumah mereka terbuat "
      "dari kayu dan berada di tengah sawah. Saya suka membantu kakek memberi makan ayam, dan pada "
      "malam hari nenek menceritakan dongeng tentang binatang di hutan. Sampai sekarang saya masih "
      "ingat suara katak setelah hujan turun."}},
    {"romanian",
     {
      "În fiecare dimineață, vecina mea iese în curte și udă florile pe care le-a plantat în primăvară. "
      "Spune că grădina o ajută să se liniștească după o noapte în care a dormit prost. Uneori copiii "
      "din bloc vin să o ajute, iar ea le dă câte o floare pe care o pot duce acasă la mamele lor.",
      "Primăria a hotărât să repare podul vechi de peste râu, care era închis de doi ani. Oamenii din "
      "satul de pe celălalt mal erau nevoiți să meargă zece kilometri ca să ajungă la școală sau la "
      "spital. Lucrările au început luna trecută, iar inginerii spun că podul va fi gata înainte de "
      "iarnă.",
      "Când eram mic, îmi petreceam vacanțele de vară la bunicii mei, într-un sat de munte. Bunicul "
      "avea câteva oi și mă lua cu el pe deal în fiecare dimineață. Seara, bunica făcea mămăligă cu "
      "brânză și ne povestea despre tinerețea ei. Îmi amintesc și acum cât de liniștite erau nopțile "
      "acolo."}},
    {"norwegian",
     {
      "Hver morgen går naboen min en lang tur med hunden sin langs elva. Han sier at det er den beste "
      "delen av dagen, fordi det fortsatt er stille og nesten ingen andre er ute. Om vinteren tar han "
      "på seg brodder, slik at han ikke sklir på isen, og hunden får et varmt dekken på ryggen.",
      "Kommunen har bestemt seg for å bygge en ny svømmehall ved siden av ungdomsskolen. Mange foreldre "
      "er fornøyde, fordi barna deres nå slipper å ta bussen til nabobyen for å ha svømmeundervisning. "
      "Arbeidet skal starte til våren, og hallen skal etter planen være ferdig før neste skoleår "
      "begynner.",
      "Da jeg var liten, tilbrakte vi alle somrene på en hytte ved fjorden. Der var det verken strøm "
      "eller innlagt vann, så vi hentet vann fra bekken hver dag. Om kveldene satt vi ute og så på "
      "båtene som kom inn, og bestefar fortalte historier om livet sitt som fisker. Jeg savner fortsatt "
      "de lange, lyse kveldene."}},
    {"swedish",
     {
      "Varje morgon går min granne ut med sin hund längs ån. Han säger att det är dagens bästa stund, "
      "eftersom det fortfarande är tyst och nästan ingen annan är ute. På vintern tar han på sig "
      "broddar så att han inte halkar på isen, och hunden får ett varmt täcke på ryggen.",
      "Kommunen har beslutat att bygga en ny simhall bredvid skolan. Många föräldrar är nöjda, eftersom "
      "barnen nu slipper åka buss till grannstaden för att lära sig simma. Arbetet ska börja i vår, och "
      "enligt planen ska hallen vara klar innan nästa läsår börjar. Under tiden får eleverna fortsätta "
      "att simma i den gamla bassängen.",
      "När jag var liten tillbringade vi varje sommar i en stuga vid sjön. Där fanns varken el eller "
      "rinnande vatten, så vi hämtade vatten från brunnen varje dag. På kvällarna satt vi på bryggan "
      "och tittade på solnedgången medan morfar berättade om sin ungdom som fiskare. Jag saknar "
      "fortfarande de långa, ljusa kvällarna."}},
};

// The log's lines per text: from the line naming the text being mapped up to
// the next such line. Needs a run with one engine.
std::map<std::string, std::vector<std::string>> LinesPerText(const std::string& log) {
    // A std::map keeps its elements in place when others are added, which matters here because
    // current points at one of the values while the map is still growing.
    std::map<std::string, std::vector<std::string>> out;
    // Null until the first text is named, so that the lines of the program's start are dropped and
    // not credited to a text.
    std::vector<std::string>* current = nullptr;
    std::istringstream in(log);
    const std::string mapping = " Mapping: ";
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(mapping);
        // rfind with position 0 tests whether the line starts with the given words. Both
        // conditions must hold, so a line that merely contains the mapping words somewhere does
        // not begin a new text.
        if (line.rfind("Thread: ", 0) == 0 && at != std::string::npos) {
            // The key is the bare file name: a path ending in prose/en.txt is filed under en.txt.
            // Texts of the same name from different folders would share one entry. The index
            // operator creates the entry even if no line follows, so a count of 1 tells that the
            // text was reached.
            current = &out[fs::path(line.substr(at + mapping.size())).filename().string()];
            continue;
        }
        if (current != nullptr) current->push_back(line);
    }
    return out;
}

// Takes the rest of the line after the colon as it stands, without trimming, so "Adding
// Language:english" gives "english". As the result is a set, a language that is added twice for a
// text shows up once. No such line gives an empty set, which the tests read as no language found.
std::set<std::string> Detected(const std::vector<std::string>& lines) {
    const std::string adding = "Adding Language:";
    std::set<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind(adding, 0) == 0) out.insert(line.substr(adding.size()));
    return out;
}

// The search goes on one character after the last match, so overlapping matches count as well:
// "aa" is found twice in "aaa". A name that is the beginning of a longer one would match that too,
// which is why the callers end the part with a line break.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The first column of a reduced concept table, its header left out.
std::set<std::string> ReducedConcepts(const fs::path& folder, const std::string& input) {
    // Stays empty when no table for the input is found. A check that some concept is absent would
    // then pass by itself, so it needs a check beside it that another concept is present, or a
    // comparison of the whole set.
    std::set<std::string> concepts;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Compares the complete file name, so "en.txt" selects just "en.txt.rtsf.tsv", in
        // whichever subfolder of the output it lies.
        if (entry.path().filename() != input + ".rtsf.tsv") continue;
        std::ifstream in(entry.path());
        std::string line;
        // Takes the header off before the loop, which would otherwise add its first column as a
        // concept. In the loop, a row without a tab is kept whole, because substr then runs to the
        // end of the line.
        std::getline(in, line);
        while (std::getline(in, line)) concepts.insert(line.substr(0, line.find('\t')));
    }
    return concepts;
}

// Maps the texts of the working folder's prose/ into out/ with -csv.
ProcessRun MapProse(const ScratchDirectory& work) {
    // The relative names prose and out on the command line refer to the working folder given as
    // the last argument, so both folders must lie directly in it. The caller has to fill prose
    // before this runs.
    fs::create_directories(work.path / "out");
    return test_support::runProcess(TESSARIN_PATH, {"-if", "prose", "-csv", "-od", "out"}, work.path.string());
}

// The example's English lists (the general thesaurus of English word forms
// among them) act on the texts found English, not on every text: "media" is
// the English plural of "medium" but a Spanish word of its own.
TEST(DetectionOnProse, TheEnglishListsActOnEnglishTextsOnly) {
    // A named local lasts until the end of the test and so spans the run below; an unnamed
    // temporary would be gone at the end of this statement.
    halvorn::test::DemoKeyEnvironment keys;
    ScratchDirectory work("ts_detection_english_lists");
    // The 1 asks for a single engine. LinesPerText depends on it, because it credits each line to
    // the text named last, and several engines would mix their lines.
    halvorn::test::PrepareDemoFolder(work.path, 1);
    fs::create_directories(work.path / "prose");
    // Holds "media" as an English plural, while the Spanish text below holds the same letters as a
    // singular noun. The two therefore differ in what the English lists should do to one and the
    // same word.
    work.write("prose/en.txt", "The media reported that the new harbour cranes were finally working again.");
    work.write("prose/es.txt", "Los periodistas dicen que la media de los precios del puerto subió mucho este año.");
    const ProcessRun run = MapProse(work);
    // Stops the test here if the run did not complete, since everything below reads its log and
    // its tables.
    ASSERT_EQ(run.status, 1) << run.errors;
    const auto lines = LinesPerText(run.output);
    // Has to stop the test when it fails: lines.at below throws for a text that is not in the log.
    ASSERT_EQ(lines.count("en.txt"), 1u);
    ASSERT_EQ(lines.count("es.txt"), 1u);
    // The English text must be found in English and nothing else. The Spanish one is checked more
    // loosely: Spanish has to be there and English must not be, while a further language would not
    // fail the test.
    EXPECT_EQ(Detected(lines.at("en.txt")), std::set<std::string>{"english"});
    EXPECT_EQ(Detected(lines.at("es.txt")).count("spanish"), 1u);
    EXPECT_EQ(Detected(lines.at("es.txt")).count("english"), 0u);
    const std::set<std::string> english = ReducedConcepts(work.path / "out", "en.txt");
    const std::set<std::string> spanish = ReducedConcepts(work.path / "out", "es.txt");
    // The pairs work together. In the English table "media" has been replaced by "medium", and in
    // the Spanish table it has stayed. Each count of 1 also proves that the table was found and
    // read, without which the counts of 0 would mean nothing.
    EXPECT_EQ(english.count("medium"), 1u) << ::testing::PrintToString(english);
    EXPECT_EQ(english.count("media"), 0u) << ::testing::PrintToString(english);
    EXPECT_EQ(spanish.count("media"), 1u) << ::testing::PrintToString(spanish);
    EXPECT_EQ(spanish.count("medium"), 0u) << ::testing::PrintToString(spanish);
}

// A language is added on evidence only: a Chinese text whose one common
// word is the "bin" of /bin/kill (German), 1 of its 18 words (counted by
// hand: its Latin words and its runs of Chinese between punctuation and
// blanks), is found in no language and read as English, while posts of four
// words, two of them common words, keep theirs. The texts are written for
// this test. The same run reads a terminal's colour log
// (tput sgr0 writes ESC ( B) and a box drawn in DEC line drawing, in
// windows-1252: their charset switches and drawing leave no concept.
TEST(DetectionOnProse, AStrayMatchAddsNoLanguage) {
    halvorn::test::DemoKeyEnvironment keys;
    ScratchDirectory work("ts_detection_stray");
    halvorn::test::PrepareDemoFolder(work.path, 1);
    fs::create_directories(work.path / "prose");
    // The 18 words are 7 Latin ones (kill, TERM, bin, kill, shell, KILL and the l of -l) and 11
    // runs of Chinese. A comma, a full stop or a Latin word ends a run, so "/bin/kill" gives two
    // words and the part before TERM gives one. Any change to the wording or the punctuation can
    // alter this total, and the expected log line below has to follow.
    work.write("prose/zh-kill.txt",
               "kill \u547d\u4ee4\u5411\u8fdb\u7a0b\u53d1\u9001\u4fe1\u53f7\u3002"
               "\u9ed8\u8ba4\u53d1\u9001\u7684\u4fe1\u53f7\u662f TERM\uff0c"
               "\u5b83\u8bf7\u6c42\u8fdb\u7a0b\u7ed3\u675f\u3002"
               "\u8fd9\u4e2a\u7a0b\u5e8f\u901a\u5e38\u4f4d\u4e8e /bin/kill\uff0c"
               "\u8bb8\u591a shell \u4e5f\u6709\u540c\u540d\u7684\u5185\u5efa\u547d\u4ee4\u3002"
               "\u5982\u679c\u8fdb\u7a0b\u4e0d\u54cd\u5e94\uff0c\u53ef\u4ee5\u53d1\u9001 KILL "
               "\u4fe1\u53f7\u5f3a\u5236\u7ed3\u675f\u5b83\u3002"
               "\u7528 -l \u9009\u9879\u53ef\u4ee5\u5217\u51fa\u6240\u6709\u4fe1\u53f7\u7684"
               "\u540d\u79f0\u3002\n");
    // Two common words out of four are half of the text, against 1 of 18 in the Chinese one. These
    // posts guard the other side of the rule: demanding a fixed, larger number of matches would
    // lose the language of short texts. The names serve as file names and select the expected
    // language below.
    const std::map<std::string, std::string> posts = {
        {"post-en.txt", "The ferry is late"}, {"post-de.txt", "Der Hafen ist offen"},
        {"post-fr.txt", "Le port est ouvert"}};
    for (const auto& [name, text] : posts) work.write("prose/" + name, text);
    std::string colour, box;
    // The word harbor touches the control sequences on both sides. If just the ESC character were
    // removed, leftovers such as "[31mharbor" would reach the concept table, and the comparison of
    // the whole set below would show them.
    for (int i = 0; i < 20; ++i) colour += "\x1B[1m\x1B[31mharbor\x1B(B\x1B[m crane\n";
    // Between ESC ( 0 and ESC ( B the letters l, q, k, x, m and j stand for corners and lines of a
    // box, so "lqqqk" is its top edge and no word. The byte DF followed by e is not valid UTF-8,
    // which makes the program choose another charset for this file. The literal is split before
    // the e because a hex escape takes in every hex digit that follows, and e is one.
    for (int i = 0; i < 8; ++i)
        box += "\x1B(0lqqqk\x1B(B\n\x1B(0x\x1B(B Stra\xDF" "e \x1B(0x\x1B(B\n\x1B(0mqqqj\x1B(B\n";
    work.write("prose/colour.txt", colour);
    work.write("prose/box.txt", box);
    const ProcessRun run = MapProse(work);
    ASSERT_EQ(run.status, 1) << run.errors;
    const auto lines = LinesPerText(run.output);
    ASSERT_EQ(lines.count("zh-kill.txt"), 1u);
    const std::vector<std::string>& kill = lines.at("zh-kill.txt");
    // Checks the outcome, while the next two check the reasons given in the log: the fallback to
    // English adds no language line, so it has to be looked for by its own message.
    EXPECT_TRUE(Detected(kill).empty()) << ::testing::PrintToString(Detected(kill));
    // std::find compares complete lines, so the message must match the log to the letter; a
    // changed wording in the program has to be changed here too.
    EXPECT_NE(std::find(kill.begin(), kill.end(), "No language found: the text is read as English"), kill.end());
    EXPECT_NE(std::find(kill.begin(), kill.end(), "Language: german is not added: it matched 1 of the text's 18 words"),
              kill.end())
        << ::testing::PrintToString(kill);
    for (const auto& [name, text] : posts) {
        ASSERT_EQ(lines.count(name), 1u) << name;
        // A name that is neither the English nor the German post counts as French, so a post in a
        // further language needs a branch of its own here.
        const std::string language = name == "post-en.txt" ? "english" : name == "post-de.txt" ? "german" : "french";
        EXPECT_EQ(Detected(lines.at(name)), std::set<std::string>{language}) << name;
    }
    // Each table holds the text's own node and its default origin besides its words.
    const auto words = [&](const std::string& input) {
        std::set<std::string> concepts = ReducedConcepts(work.path / "out", input);
        // The text's own node is named by its path as mapped, folder included, and not by the bare
        // file name. Erasing a name that is absent does nothing, so these two lines do not check
        // that the nodes exist.
        concepts.erase("prose/" + input);
        concepts.erase("Default Text");
        return concepts;
    };
    // Compares the whole set, so one leftover of a colour code would fail it. The twenty equal
    // lines come down to one row for each word.
    EXPECT_EQ(words("colour.txt"), (std::set<std::string>{"harbor", "crane"}));
    // The file held the single byte DF, and the table holds the two bytes C3 9F, the same letter
    // in UTF-8. This shows that the text was converted and that the box letters around it were
    // left out. The literal is split before the e for the same reason as in the input.
    EXPECT_EQ(words("box.txt"), std::set<std::string>{"Stra\xC3\x9F" "e"});
    // Checks the message up to the point where the charset is named, and leaves the name itself
    // open.
    EXPECT_NE(run.errors.find("box.txt is not UTF-8 text: it is read as "), std::string::npos) << run.errors;
    // ESC ( B and ESC ( 0 are charset switches in the style of ISO 2022, so a guess from those
    // bytes alone could take the file for such an encoding. The messages must not mention it.
    EXPECT_EQ(run.errors.find("ISO-2022"), std::string::npos) << run.errors;
}

// Writes all texts first, maps them in a single run, and then checks the log text by text. The
// single run is needed for the last part, which counts how often a column is loaded over all the
// texts.
TEST(DetectionOnProse, EveryTextFindsItsOwnLanguage) {
    halvorn::test::DemoKeyEnvironment keys;
    ScratchDirectory work("ts_detection_prose");
    halvorn::test::PrepareDemoFolder(work.path, 1);
    fs::create_directories(work.path / "prose");
    // Filled while the files are written and used twice later: for the language each text must be
    // found in, and for the number of summary tables to expect.
    std::map<std::string, std::string> languageOf;  // file name -> language
    for (const Prose& prose : kProse) {
        for (std::size_t i = 0; i < prose.paragraphs.size(); ++i) {
            // Numbers start at 1, so the English paragraphs become english-1.txt to english-3.txt.
            // The names must differ, because the log lines are filed by file name.
            const std::string name = std::string(prose.language) + "-" + std::to_string(i + 1) + ".txt";
            work.write("prose/" + name, prose.paragraphs[i]);
            languageOf[name] = prose.language;
        }
    }
    // A text half English, half Spanish; markup and shell text; numbers and symbols.
    work.write("prose/mixed.txt",
               "The new bridge over the river was opened last week, and the people of both villages came to see "
               "it.\n\nLos vecinos dicen que el puente nuevo es muy bonito, pero que el camino hasta el pueblo "
               "todavía está en mal estado.");
    // Holds signs that mean something to a browser, a shell or a printf format, and here are
    // nothing but text. The checks below ask that it appears in the log and gets its table; its
    // languages are left open.
    work.write("prose/hostile-markup.txt",
               "<script>alert('x')</script> <b onload=\"steal()\">&amp;&#x41;</b> ${HOME} `rm -rf /` %s%s%n");
    // Has numbers in several notations, runs of punctuation and tabs, but no word of a language,
    // so it covers the case in which detection finds nothing to match.
    work.write("prose/hostile-numbers.txt", "12345 67.89 -1e308 0x7fffffff ;;; ### @@@ !!! ??? ... \t\t 42");
    const ProcessRun run = MapProse(work);
    // tessarin ends a completed run with status 1.
    ASSERT_EQ(run.status, 1) << run.errors;
    // Confirms the condition for LinesPerText before the log is taken apart. With more engines, a
    // line could be credited to the wrong text and the checks below would mislead.
    ASSERT_TRUE(run.hasLine("Creating 1 Engines"));

    const auto lines = LinesPerText(run.output);
    for (const auto& [name, language] : languageOf) {
        // Adds the file name to each failure message inside the loop, as the checks themselves are
        // the same for every text.
        SCOPED_TRACE(name);
        ASSERT_EQ(lines.count(name), 1u);
        // Asks that the text's own language is among those found, not that it is the sole one:
        // related languages share common words, so a second one may be added. The message prints
        // the whole set to show what was found instead.
        EXPECT_EQ(Detected(lines.at(name)).count(language), 1u) << ::testing::PrintToString(Detected(lines.at(name)));
    }
    ASSERT_EQ(lines.count("mixed.txt"), 1u);
    // Here the whole set must match: both halves have to be found, and no third language may come
    // in through words that the two share with it.
    EXPECT_EQ(Detected(lines.at("mixed.txt")), (std::set<std::string>{"english", "spanish"}));
    // Markup and shell text are mapped as any text ('%s%n' holds the French
    // elisions s and n); a text of numbers and symbols has no language.
    ASSERT_EQ(lines.count("hostile-markup.txt"), 1u);
    ASSERT_EQ(lines.count("hostile-numbers.txt"), 1u);
    const std::vector<std::string>& numbers = lines.at("hostile-numbers.txt");
    // An empty set alone could also come from a text that was never examined, so the next check
    // looks for the line that states the outcome.
    EXPECT_TRUE(Detected(numbers).empty());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(),
                        "No words matched common words found in any supported language"),
              numbers.end());
    // Every text was mapped to its summary table, the hostile ones included.
    std::size_t summaries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(work.path / "out"))
        if (entry.path().filename().string().find(".summary.tsv") != std::string::npos) ++summaries;
    // The 14 languages with three paragraphs each give 42 texts, and the mixed text and the two
    // hostile ones bring the total to 45. Taking the size from languageOf keeps this right when
    // paragraphs are added; a further special text needs the 3 raised.
    EXPECT_EQ(summaries, languageOf.size() + 3);

    // The general delete list starts with the columns the settings name and
    // takes any other language's column once, when its first text is met.
    for (const char* configured : {"english", "french", "german", "spanish"})
        EXPECT_EQ(Count(run.output, std::string("Loading new delete column:") + configured + "\n"), 0u) << configured;
    // Covers the ten languages outside the settings. Each has three texts in the run, so a count
    // of 1 shows that the column is loaded for the first of them and not again for the others.
    for (const Prose& prose : kProse) {
        const std::string language = prose.language;
        // The same four names as in the loop above, which expects no loading for them. When the
        // settings name other columns, both places must change together.
        if (language == "english" || language == "french" || language == "german" || language == "spanish") continue;
        // Kept without a line break because it is used in two ways: the count adds one, so that a
        // longer name is not counted, while the lines compared below have lost theirs in getline.
        const std::string loading = "Loading new delete column:" + language;
        EXPECT_EQ(Count(run.output, loading + "\n"), 1u) << language;
        // ... while mapping a text found in that language.
        for (const auto& [name, own] : lines)
            if (std::find(own.begin(), own.end(), loading) != own.end()) {
                // Looks at the text whose own lines contain the loading message and asks that the
                // language was found for that same text. This ties the loading to the detection,
                // which the count over the whole log cannot do.
                EXPECT_EQ(Detected(own).count(language), 1u) << name << " loaded " << language;
            }
    }
}

}  // namespace
