// The texts the charset tests write in each charset, as Python source for
// their reference scripts: German and French in Latin-1 (`latin_de`,
// `latin_fr`) and windows-1252 (`latin_de_1252`, `latin_fr_1252`, which add
// its quotes, dashes and euro); `single_byte`, a line per single-byte codec
// (Latin-1, windows-1250 to 1258, KOI8-R); and `legacy_samples`, the lines
// of a text per name and codec, in the East Asian charsets, ISO-2022, UTF-16
// without a mark, windows-1250, Mac Roman and DOS code page 437.
// `kArchiveTexts` holds prose for the archives' charsets, written for these
// tests: Greek harbour news (`el`; `el_1253` adds a line with Ά and a dash,
// which only windows-1253 has), Turkish with a quoted option (`tr`),
// Slovak (`sk`), Ukrainian with і ї є ґ (`uk`), a Bulgarian feed that
// declares windows-1251 (`bg_feed`), a German page quoting the iconv
// example `abcß€àç` (`iconv_de`), a German Latin-1 text with ½ and a
// lone ¤ (`half_sign`) and Portuguese with ã and õ (`pt`), which DOS code
// page 850 has and 437 has not. Harbour news in the languages whose
// archives use charsets ICU's detector does not name: Thai (`th`; `th_874`
// adds quotes, an ellipsis and a dash, which only windows-874 has),
// Lithuanian and Latvian with „ and “ (`lt`, `lv`), Vietnamese (`vi`, which
// `windows_1258` writes with its tone marks apart, as that charset holds
// them), Romanian with ș and ț (`ro`; `ro_1250` in the cedilla letters
// windows-1250 has, with „ ” and ©), Esperanto (`eo`), Persian (`fa`,
// with the Arabic yeh that windows-1256 has) and Hebrew (`he`, with “ ”;
// `he_8` with plain quotes, which ISO-8859-8 has).
#ifndef TESSARIN_TESTS_TS_TEST_CHARSET_TEXTS_H
#define TESSARIN_TESTS_TS_TEST_CHARSET_TEXTS_H

namespace halvorn {
namespace test {

inline const char* const kCharsetTexts = R"PY(
latin_de = ("\u00dcber die Br\u00fccke gehen wir t\u00e4glich zur Arbeit. Die Stra\u00dfe ist sch\u00f6n, "
            "und die Gr\u00f6\u00dfe der H\u00e4user \u00fcberrascht jeden Besucher. "
            "Gr\u00fc\u00dfe aus M\u00fcnchen und K\u00f6ln!\n")
latin_fr = ("Le gar\u00e7on a mang\u00e9 une cr\u00e8me br\u00fbl\u00e9e pr\u00e8s de la fen\u00eatre. O\u00f9 est le "
            "th\u00e9\u00e2tre ? Tr\u00e8s \u00e9l\u00e9gant, na\u00efve et d\u00e9j\u00e0 c\u00e9l\u00e8bre "
            "\u00e0 No\u00ebl.\n")
latin_de_1252 = latin_de + "\u201eDas kostet 5 \u20ac\u201c, sagte er \u2013 und ging.\n"
latin_fr_1252 = latin_fr + "\u00ab L\u2019\u00e9t\u00e9 \u00bb \u2014 c\u2019est \u00e7a, une \u0153uvre.\n"
single_byte = {
    "latin-1": "\u00dcber die Br\u00fccke gehen wir t\u00e4glich. Le gar\u00e7on a mang\u00e9 une cr\u00e8me br\u00fbl\u00e9e.",
    "cp1250": "P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148 \u00fap\u011bl \u010f\u00e1belsk\u00e9 \u00f3dy. Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.",
    "cp1251": "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438\u0445 \u043c\u044f\u0433\u043a\u0438\u0445 \u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441\u043a\u0438\u0445 \u0431\u0443\u043b\u043e\u043a, \u0434\u0430 \u0432\u044b\u043f\u0435\u0439 \u0447\u0430\u044e.",
    "cp1252": "\u201eDas kostet 5 \u20ac\u201c, sagte er \u2013 und ging. \u00ab L\u2019\u00e9t\u00e9 \u00bb \u2014 une \u0153uvre.",
    "cp1253": "\u039e\u03b5\u03c3\u03ba\u03b5\u03c0\u03ac\u03b6\u03c9 \u03c4\u03b7\u03bd \u03c8\u03c5\u03c7\u03bf\u03c6\u03b8\u03cc\u03c1\u03b1 \u03b2\u03b4\u03b5\u03bb\u03c5\u03b3\u03bc\u03af\u03b1.",
    "cp1254": "Pijamal\u0131 hasta ya\u011f\u0131z \u015fof\u00f6re \u00e7abucak g\u00fcvendi.",
    "cp1255": "\u05d3\u05d2 \u05e1\u05e7\u05e8\u05df \u05e9\u05d8 \u05d1\u05d9\u05dd \u05de\u05d0\u05d5\u05db\u05d6\u05d1 \u05d5\u05dc\u05e4\u05ea\u05e2 \u05de\u05e6\u05d0 \u05dc\u05d5 \u05d7\u05d1\u05e8\u05d4.",
    "cp1256": "\u0635\u0641 \u062e\u0644\u0642 \u062e\u0648\u062f \u0643\u0645\u062b\u0644 \u0627\u0644\u0634\u0645\u0633 \u0625\u0630 \u0628\u0632\u063a\u062a.",
    "cp1257": "\u012e\u0161\u0117j\u0119s \u0161\u016bvis \u017eu\u0161\u012f \u010dia\u016b\u0161k\u0117. Gl\u0101\u017e\u0161\u0137\u016bn\u0113\u0161 r\u016bc\u012btis.",
    "cp1258": "Ti\u00ea\u0301ng Vi\u00ea\u0323t co\u0301 d\u00e2\u0301u, \u0111\u01b0\u01a1\u0300ng ph\u00f4\u0301.",
    "koi8-r": "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438\u0445 \u043c\u044f\u0433\u043a\u0438\u0445 \u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441\u043a\u0438\u0445 \u0431\u0443\u043b\u043e\u043a, \u0434\u0430 \u0432\u044b\u043f\u0435\u0439 \u0447\u0430\u044e.",
}
ja = ("\u6e2f\u306e\u30af\u30ec\u30fc\u30f3\u306f\u671d\u65e9\u304f\u304b\u3089\u52d5\u304d\u59cb\u3081\u3001"
      "\u8239\u304b\u3089\u8377\u7269\u3092\u4e0b\u308d\u3057\u3066\u3044\u305f\u3002")
zh = ("\u6e2f\u53e3\u7684\u8d77\u91cd\u673a\u4ece\u6e05\u6668\u5f00\u59cb\u5de5\u4f5c\uff0c"
      "\u628a\u8d27\u7269\u4ece\u8239\u4e0a\u5378\u4e0b\u6765\u3002")
tw = ("\u6e2f\u53e3\u7684\u8d77\u91cd\u6a5f\u5f9e\u6e05\u6668\u958b\u59cb\u5de5\u4f5c\uff0c"
      "\u628a\u8ca8\u7269\u5f9e\u8239\u4e0a\u5378\u4e0b\u4f86\u3002")
ko = ("\ud56d\uad6c\uc758 \ud06c\ub808\uc778\uc740 \uc544\uce68 \uc77c\ucc0d\ubd80\ud130 "
      "\uc6c0\uc9c1\uc774\uae30 \uc2dc\uc791\ud588\ub2e4.")
en = "The cranes of the harbour began to move early, unloading the ships in the cold wind."
cs = ["Je\u0159\u00e1by p\u0159\u00edstavn\u00edho m\u011bsta", "za\u010daly pracovat brzy r\u00e1no.",
      "D\u011bln\u00edci vykl\u00e1dali lod\u011b", "ve studen\u00e9m v\u011btru.",
      "\u017dena nesla ko\u0161\u00edk \u0161vestek,", "mu\u017e t\u00e1hl t\u011b\u017ek\u00fd voz\u00edk.",
      "Na n\u00e1b\u0159e\u017e\u00ed st\u00e1l \u00fa\u0159edn\u00edk", "a po\u010d\u00edtal bedny s k\u00e1vou.",
      "Ve\u010der se rozsv\u00edtila sv\u011btla", "a p\u0159\u00edstav utichl."] * 2
fr = ("Les grues du port ont commenc\u00e9 \u00e0 bouger t\u00f4t le matin, d\u00e9chargeant les navires "
      "pr\u00e8s des entrep\u00f4ts o\u00f9 l'on stockait le caf\u00e9.")
de = "Die Kr\u00e4ne im Hafen begannen fr\u00fch, die Schiffe zu entladen, bis zum Bahnhofsb\u00fcfett."
legacy_samples = [("sjis", "shift_jis", [ja] * 20), ("eucjp", "euc_jp", [ja] * 20), ("gb", "gb18030", [zh] * 20),
                  ("big5", "big5", [tw] * 20), ("euckr", "euc_kr", [ko] * 20), ("jis", "iso2022_jp", [ja] * 20),
                  ("kr2022", "iso2022_kr", [ko] * 20), ("le", "utf-16-le", [en] * 20), ("be", "utf-16-be", [en] * 20),
                  ("cz", "cp1250", cs), ("mac", "mac_roman", [fr] * 20), ("dos", "cp437", [de] * 20)]
)PY";

// Unlike the constant above, most letters here stand as themselves, so a script built from this
// must be saved as UTF-8, Python 3's default. The two constants share no names, so one script can
// hold both. Variants derive from their base text and must follow it: `ro_1250` swaps four letters
// one for one, and `fa` replaces U+06CC after joining its lines. `windows_1258` decomposes each
// character, lifts out the five tones, recomposes the rest and appends the tone: ậ becomes a,
// U+0323, U+0302, then â plus U+0323. Recomposing with the tone still in would give ậ back, which
// cp1258 cannot encode.
inline const char* const kArchiveTexts = R"PY(
el = ("Το λιμάνι της πόλης άνοιξε ξανά σήμερα το πρωί, μετά από τρεις ημέρες κακοκαιρίας. Οι πρώτοι γερανοί "
      "άρχισαν να δουλεύουν λίγο μετά τις έξι, και τα φορτηγά πλοία που περίμεναν στα ανοιχτά μπήκαν ένα ένα "
      "στον κόλπο. Σύμφωνα με τον διευθυντή του λιμένα, οι εργασίες θα συνεχιστούν όλη τη νύχτα, ώστε να "
      "φορτωθούν τα εμπορεύματα που έμειναν στις αποθήκες. Οι λιμενεργάτες ζήτησαν περισσότερο προσωπικό και "
      "καλύτερα μέτρα ασφαλείας, γιατί ο άνεμος παραμένει δυνατός και τα κύματα χτυπούν ακόμη τον μώλο.\n\n"
      "Στην παραλία, οι ψαράδες έβγαλαν τις βάρκες τους στη στεριά και επισκεύαζαν τα δίχτυα. Ένας από "
      "αυτούς είπε ότι η θάλασσα δεν ήταν ποτέ τόσο άγρια τον Οκτώβριο. Τα καφενεία γέμισαν από ναυτικούς "
      "που περίμεναν νέα για τα δρομολόγια. Το πλοίο της γραμμής για τα νησιά θα αναχωρήσει αύριο το "
      "μεσημέρι, αν το επιτρέψει ο καιρός, ενώ οι επιβάτες που έχασαν το ταξίδι τους θα μπορούν να αλλάξουν "
      "τα εισιτήριά τους χωρίς χρέωση.\n\n"
      "Ο δήμαρχος επισκέφθηκε το λιμάνι το απόγευμα και υποσχέθηκε ότι ο νέος κυματοθραύστης θα "
      "ολοκληρωθεί πριν από το καλοκαίρι. Οι κάτοικοι της γειτονιάς ελπίζουν ότι το έργο θα προστατεύσει "
      "επιτέλους τα σπίτια τους από τις πλημμύρες του χειμώνα. Μέχρι τότε, όπως είπε ένας παλιός ναύτης, "
      "όλοι θα κοιτάζουν τον ουρανό πριν βγουν στη θάλασσα.\n\n"
      "Το λιμεναρχείο ανακοίνωσε ακόμη ότι τα μικρά σκάφη δεν θα βγουν από τον κόλπο πριν από την Πέμπτη. "
      "Οι έμποροι της αγοράς, που περίμεναν φρέσκο ψάρι, έκλεισαν νωρίς τα μαγαζιά τους, ενώ στο σχολείο "
      "της συνοικίας τα παιδιά ζωγράφισαν καράβια και γλάρους για τη γιορτή του Σαββάτου. Η πόλη, όπως "
      "κάθε φθινόπωρο, μετρά τις ζημιές της και ετοιμάζεται για τον επόμενο χειμώνα.\n")
el_1253 = el + "\u0386ρθρο του ανταποκριτή μας \u2013 Πειραιάς, Οκτώβριος.\n"
tr = ("Limandaki vinçler sabahın erken saatlerinde çalışmaya başladı. Gemilerden indirilen yükler büyük "
      "depolara taşındı ve işçiler öğle yemeğine kadar hiç durmadı. Kullanıcının dosyayı değiştirme izni "
      "yoksa program bir hata iletisi gösterir. Örneğin \u2018--block-size=M\u2019 yazılırsa boyutlar "
      "megabayt olarak gösterilir. Bu seçenek kullanılırsa alt dizinlerdeki bütün dosyalar da işlenir; bunu "
      "yapmadan önce iyice düşünmek gerekir. Şehrin belediye başkanı yeni rıhtımın yazdan önce bitirileceğini "
      "söyledi. Balıkçılar teknelerini kıyıya çekti ve ağlarını onardı. Rüzgâr hâlâ güçlüydü, ama akşama "
      "doğru dalgalar yatıştı ve kahvehaneler denizcilerle doldu.\n")
sk = ("Žeriavy v prístave začali pracovať skoro ráno. Robotníci vykladali lode až do obeda a potom odniesli "
      "ťažké debny do skladu. Ak používateľ nemá právo meniť súbor, program vypíše chybové hlásenie. Táto "
      "voľba spracuje aj všetky súbory v podadresároch, preto si to treba vopred dobre rozmyslieť. Starosta "
      "mesta sľúbil, že nové mólo bude hotové ešte pred letom. Rybári vytiahli člny na breh a opravovali "
      "siete. Ťahali ich pomaly, lebo vietor bol stále silný a vlny ešte búšili do móla.\n")
uk = ("Крани в порту почали працювати рано вранці. Робітники розвантажували кораблі до обіду, і вітер не "
      "стихав. Якщо користувач не має права змінювати файл, програма виводить повідомлення про помилку. Ця "
      "опція обробляє також усі файли в підкаталогах, тому це слід добре обміркувати. Міський голова "
      "пообіцяв, що новий причал буде готовий ще до літа. Рибалки витягли човни на берег і лагодили сітки. "
      "Їхні родини чекали на них удома, а ґанок старої хати був повний людей. Є надія, що завтра погода "
      "покращиться, і кораблі знову вийдуть у море.\n")
bg = ("Пристанището на града отвори отново днес сутринта след три дни буря. Първите кранове започнаха работа "
      "малко след шест часа, а товарните кораби, които чакаха в залива, влязоха един след друг. Според "
      "директора на пристанището работата ще продължи цяла нощ, за да бъдат натоварени стоките от складовете.")
bg_feed = ('<?xml version="1.0" encoding="windows-1251"?>\n<rss version="2.0"><channel>\n'
           '<title>Новини от пристанището</title>\n<item><title>Пристанището отвори отново</title>\n'
           '<description>' + bg + '</description></item>\n</channel></rss>\n')
iconv_de = ("Beispiel: Die Eingabe wird aus der Kodierung ISO-8859-15 in die gew\u00fcnschte Kodierung umgewandelt.\n"
            "    echo abc\u00df\u20ac\u00e0\u00e7 | iconv -f ISO-8859-15 -t UTF-8\n"
            "Das Programm liest die Zeichen und schreibt sie in der Zielkodierung; f\u00fcr ein Zeichen, das dort "
            "fehlt, gibt es eine Fehlermeldung.\n")
pt = ("O programa n\u00e3o altera os ficheiros que j\u00e1 est\u00e3o abertos, e as op\u00e7\u00f5es s\u00e3o lidas "
      "da linha de comando. Quando n\u00e3o h\u00e1 permiss\u00e3o, a opera\u00e7\u00e3o \u00e9 recusada e uma mensagem "
      "de erro \u00e9 mostrada ao utilizador. As altera\u00e7\u00f5es s\u00e3o gravadas s\u00f3 no fim, para que nada "
      "se perca se a m\u00e1quina desligar.\n")
half_sign = ("F\u00fcr den Teig braucht man \u00bd Liter Milch, zwei Eier und etwas Zucker. Das alte Zeichen "
             "\u00a4 stand fr\u00fcher f\u00fcr eine W\u00e4hrung, die man nicht nennen wollte; heute sieht man "
             "es kaum noch.\n") * 2
th = ("ท่าเรือของเมืองเปิดอีกครั้งในเช้าวันนี้ หลังจากพายุพัดผ่านไปสามวัน เครนตัวแรกเริ่มทำงานตอนหกโมงเช้า "
      "และเรือสินค้าที่รออยู่นอกฝั่งก็เข้ามาทีละลำ ผู้อำนวยการท่าเรือกล่าวว่างานจะดำเนินต่อไปตลอดคืน "
      "เพื่อให้สินค้าในโกดังถูกขนขึ้นเรือให้ทันเวลา ชาวประมงซ่อมแซมอวนของตนบนชายหาด "
      "และร้านกาแฟก็เต็มไปด้วยกะลาสีที่รอฟังข่าวเรื่องเที่ยวเรือ\n")
th_874 = th + ("ผู้โดยสารถามว่า \u201cเรือจะออกเมื่อไร\u201d \u2026 "
               "เจ้าหน้าที่ตอบว่า \u201cพรุ่งนี้เที่ยง\u201d \u2013 ถ้าอากาศดี\n")
lt = ("Miesto uostas šiandien ryte vėl atsidarė po trijų dienų audros. Pirmieji kranai pradėjo dirbti šiek tiek "
      "po šeštos, o krovininiai laivai, laukę įlankoje, įplaukė vienas po kito. Uosto direktorius sakė: "
      "\u201eDarbai tęsis visą naktį, kad prekės iš sandėlių būtų pakrautos laiku.\u201c Žvejai taisė tinklus "
      "krante, o kavinės buvo pilnos jūreivių, laukiančių žinių apie reisus. Keleiviai, praleidę kelionę, "
      "galės nemokamai pakeisti bilietus.\n")
lv = ("Pilsētas osta šorīt atkal atvērās pēc trīs dienu vētras. Pirmie celtņi sāka strādāt nedaudz pēc sešiem, "
      "un kravas kuģi, kas gaidīja līcī, iebrauca cits pēc cita. Ostas direktors teica: \u201eDarbs turpināsies "
      "visu nakti, lai preces no noliktavām tiktu iekrautas laikā.\u201c Zvejnieki krastā laboja tīklus, bet "
      "kafejnīcas bija pilnas ar jūrniekiem, kuri gaidīja ziņas par reisiem. Pasažieri, kuri nokavēja "
      "braucienu, varēs bez maksas apmainīt biļetes.\n")
vi = ("Cảng của thành phố đã mở cửa trở lại vào sáng nay, sau ba ngày bão. Những cần cẩu đầu tiên bắt đầu làm "
      "việc lúc sáu giờ, và các tàu chở hàng đang chờ ngoài vịnh lần lượt cập bến. Giám đốc cảng nói rằng công "
      "việc sẽ tiếp tục suốt đêm để hàng hóa trong kho được chất lên tàu kịp thời. Ngư dân sửa lưới trên bãi "
      "biển, còn các quán cà phê thì đầy những thủy thủ đang chờ tin tức về các chuyến đi.\n")
ro = ("Portul orașului s-a redeschis azi-dimineață, după trei zile de furtună. Primele macarale au început să "
      "lucreze puțin după ora șase, iar navele de marfă care așteptau în golf au intrat una după alta. "
      "Directorul portului a spus că lucrările vor continua toată noaptea, pentru ca mărfurile din depozite "
      "să fie încărcate la timp. Pescarii își reparau plasele pe țărm, iar cafenelele erau pline de marinari "
      "care așteptau vești despre curse.\n")
ro_1250 = (ro.translate(str.maketrans("șțȘȚ", "şţŞŢ")) +
           "\u201eNoutăţi din port\u201d \u00a9 2024 Căpitănia portului. Toate drepturile rezervate.\n")
eo = ("La haveno de la urbo remalfermiĝis hodiaŭ matene, post tri tagoj da ŝtormo. La unuaj gruoj ekfunkciis "
      "iom post la sesa horo, kaj la ŝarĝoŝipoj, kiuj atendis en la golfo, eniris unu post la alia. La direktoro "
      "de la haveno diris, ke la laboroj daŭros la tutan nokton, por ke la varoj el la deponejoj estu ŝarĝitaj "
      "ĝustatempe. La fiŝkaptistoj riparis siajn retojn sur la bordo, kaj la kafejoj pleniĝis de maristoj, kiuj "
      "atendis novaĵojn pri la ŝipveturoj. Ĉu la vetero ŝanĝiĝos? Neniu scias.\n")
fa = ("بندر شهر امروز صبح پس از سه روز طوفان دوباره باز شد. نخستین جرثقیل\u200cها کمی بعد از ساعت شش شروع به "
      "کار کردند و کشتی\u200cهای باری که در خلیج منتظر بودند یکی پس از دیگری وارد شدند. مدیر بندر گفت که کار "
      "تمام شب ادامه خواهد داشت تا کالاهای انبارها به موقع بارگیری شوند. ماهیگیران تورهای خود را در ساحل "
      "تعمیر می\u200cکردند و قهوه\u200cخانه\u200cها پر از ملوانانی بود که منتظر خبر سفرها بودند.\n"
      ).replace("\u06cc", "\u064a")
he = ("נמל העיר נפתח מחדש הבוקר, אחרי שלושה ימים של סערה. העגורנים הראשונים התחילו לעבוד קצת אחרי השעה שש, "
      "ואוניות המשא שחיכו במפרץ נכנסו אחת אחרי השנייה. מנהל הנמל אמר: \u201cהעבודה תימשך כל הלילה, כדי "
      "שהסחורות מהמחסנים יועמסו בזמן.\u201d הדייגים תיקנו את הרשתות שלהם על החוף, ובתי הקפה היו מלאים "
      "במלחים שחיכו לחדשות על ההפלגות.\n")
he_8 = he.replace("\u201c", '"').replace("\u201d", '"')
TONES = "\u0300\u0301\u0303\u0309\u0323"
def windows_1258(text):
    import unicodedata
    out = []
    for ch in text:
        parts = unicodedata.normalize("NFD", ch)
        marks = "".join(c for c in parts if c in TONES)
        out.append(unicodedata.normalize("NFC", "".join(c for c in parts if c not in TONES)) + marks)
    return "".join(out)
)PY";

}  // namespace test
}  // namespace halvorn

#endif
