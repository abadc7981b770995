<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Batch</name>
    <message>
        <source>Try &apos;netconv --help&apos; for more information.</source>
        <translation>詳しくは &apos;netconv --help&apos; をご覧ください。</translation>
    </message>
    <message>
        <source>Converts netlist files to the netlist format of a PCB layout system. Each output
goes beside its source, and the problem log ext_veldrix_log.txt into the same
folder when labels or pins repeat.</source>
        <translation>ネットリストファイルを基板レイアウトシステムのネットリスト形式に変換します。
出力は元ファイルと同じフォルダーに、ラベルやピンの重複があるときは問題ログ
ext_veldrix_log.txt も同じフォルダーに書き込みます。</translation>
    </message>
    <message>
        <source>Target format: %1, or CR, DK, HLV and the program names (any case). Default: chosen by the program&apos;s name.</source>
        <translation>出力形式: %1、または CR、DK、HLV とプログラム名（大文字小文字は問いません）。既定: プログラム名で決まります。</translation>
    </message>
    <message>
        <source>Answer to the question whether nets with unconnected-net marks (&amp;) are joined: yes or no.</source>
        <translation>未結線マーク（&amp;）のあるネットを結合するかの問いへの答え: yes または no。</translation>
    </message>
    <message>
        <source>With one FILE: write the netlist to OUTPUT (&quot;-&quot;: standard output); its problem log goes beside it.</source>
        <translation>FILE が一つのとき: ネットリストを OUTPUT に書き込みます（&quot;-&quot;: 標準出力）。問題ログはその隣に書き込みます。</translation>
    </message>
    <message>
        <source>Write the outputs and problem logs into DIR instead of beside the sources.</source>
        <translation>出力と問題ログを元ファイルの隣ではなく DIR に書き込みます。</translation>
    </message>
    <message>
        <source>What the sources are: %1 (default: auto, recognised from the content).</source>
        <translation>元ファイルの種類: %1（既定: auto、内容から判定します）。</translation>
    </message>
    <message>
        <source>Text encoding of the sources: %1, or any other that Qt&apos;s converter knows (windows-1251, latin1, euc-jp ...), in any case (default: auto). Outputs are CP932.</source>
        <translation>元ファイルの文字コード: %1、または Qt の変換器が知るほかの文字コード（windows-1251、latin1、euc-jp など）。大文字小文字を問いません（既定: auto）。出力は CP932 です。</translation>
    </message>
    <message>
        <source>Print no warnings and no progress; a failure&apos;s message is still printed.</source>
        <translation>警告と進行状況を表示しません。失敗のメッセージは表示します。</translation>
    </message>
    <message>
        <source>Print one JSON object per FILE.</source>
        <translation>FILE ごとに JSON オブジェクトを一つ出力します。</translation>
    </message>
    <message>
        <source>Work on N threads (default: the machine&apos;s cores, at most %1; 1: everything on one thread).</source>
        <translation>N 個のスレッドで処理します（既定: マシンのコア数、最大 %1。1: すべてを一つのスレッドで）。</translation>
    </message>
    <message>
        <source>Write what the window would have shown to TRACE (&quot;-&quot;: standard output).</source>
        <translation>ウィンドウが表示したはずの内容を TRACE に書き込みます（&quot;-&quot;: 標準出力）。</translation>
    </message>
    <message>
        <source>List the formats: display name, program name, output suffix.</source>
        <translation>出力形式の一覧を表示します: 表示名、プログラム名、出力ファイルの接尾辞。</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>このヘルプを表示します。</translation>
    </message>
    <message>
        <source>Source netlist files.</source>
        <translation>変換する元ネットファイル。</translation>
    </message>
    <message>
        <source>Usage: netconv [options] FILE...</source>
        <translation>使い方: netconv [オプション] FILE...</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos; (one of: %2)</source>
        <translation>不明な出力形式 &apos;%1&apos; です（次のいずれか: %2）</translation>
    </message>
    <message>
        <source>--join-marks takes yes or no, not &apos;%1&apos;</source>
        <translation>--join-marks には yes か no を指定します（&apos;%1&apos; ではなく）</translation>
    </message>
    <message>
        <source>--from takes one of %1, not &apos;%2&apos;</source>
        <translation>--from には %1 のいずれかを指定します（&apos;%2&apos; ではなく）</translation>
    </message>
    <message>
        <source>--encoding takes %1 or an encoding that Qt&apos;s converter knows, not &apos;%2&apos;</source>
        <translation>--encoding には %1 か Qt の変換器が知る文字コードを指定します（&apos;%2&apos; ではなく）</translation>
    </message>
    <message>
        <source>--threads takes a number from 1 to %1, not &apos;%2&apos;</source>
        <translation>--threads には 1 から %1 までの数を指定します（&apos;%2&apos; ではなく）</translation>
    </message>
    <message>
        <source>no FILE given</source>
        <translation>FILE が指定されていません</translation>
    </message>
    <message>
        <source>--trace needs a file name</source>
        <translation>--trace にはファイル名が必要です</translation>
    </message>
    <message>
        <source>--trace - and --json both write to standard output</source>
        <translation>--trace - と --json はどちらも標準出力に書き込みます</translation>
    </message>
    <message>
        <source>--output needs a file name</source>
        <translation>--output にはファイル名が必要です</translation>
    </message>
    <message>
        <source>--output takes one FILE, not %1</source>
        <translation>--output は FILE が一つのときだけ使えます（%1 個ではなく）</translation>
    </message>
    <message>
        <source>--output - cannot share standard output with %1</source>
        <translation>--output - は標準出力を %1 と共有できません</translation>
    </message>
    <message>
        <source>reading standard input (-) needs --output FILE or --output -</source>
        <translation>標準入力（-）を読むには --output FILE か --output - が必要です</translation>
    </message>
    <message>
        <source>--output-dir %1 is not a directory</source>
        <translation>--output-dir %1 はディレクトリではありません</translation>
    </message>
    <message>
        <source>the source %1</source>
        <translation>元ファイル %1</translation>
    </message>
    <message>
        <source>the output %1 of %2</source>
        <translation>%2 の出力ファイル %1</translation>
    </message>
    <message>
        <source>the problem log %1 of %2</source>
        <translation>%2 の問題ログ %1</translation>
    </message>
    <message>
        <source>%1 and %2 are the same file</source>
        <translation>%1 と %2 は同じファイルです</translation>
    </message>
    <message>
        <source>netconv: cannot make a temporary folder: %1</source>
        <translation>netconv: 一時フォルダーを作れません: %1</translation>
    </message>
    <message>
        <source>--trace %1 is not a regular file (use --trace - for a stream)</source>
        <translation>--trace %1 は通常のファイルではありません（ストリームには --trace - を使います）</translation>
    </message>
    <message>
        <source>cannot write the trace %1: %2</source>
        <translation>トレース %1 を書き込めません: %2</translation>
    </message>
    <message>
        <source>netconv: cannot read standard input: %1</source>
        <translation>netconv: 標準入力を読めません: %1</translation>
    </message>
    <message>
        <source>netconv: cannot write the netlist to standard output</source>
        <translation>netconv: ネットリストを標準出力に書き込めません</translation>
    </message>
    <message>
        <source>netconv: cannot write to standard output</source>
        <translation>netconv: 標準出力に書き込めません</translation>
    </message>
    <message>
        <source>netconv: cannot write the trace to standard output</source>
        <translation>netconv: トレースを標準出力に書き込めません</translation>
    </message>
    <message>
        <source>netconv: cannot write the trace %1: %2</source>
        <translation>netconv: トレース %1 を書き込めません: %2</translation>
    </message>
    <message>
        <source>; did you mean %1?</source>
        <translation>（もしかして %1 ですか？）</translation>
    </message>
    <message>
        <source>Compare the nets of two files A and B instead of converting: 0 when they are the same, 1 when they differ.</source>
        <translation>変換せずに 2 つのファイル A と B のネットを比べます: 同じなら 0、違えば 1。</translation>
    </message>
    <message>
        <source>With --compare: a net under another name counts as the same.</source>
        <translation>--compare で: 名前だけ違うネットを同じとみなします。</translation>
    </message>
    <message>
        <source>       netconv --compare [options] A B</source>
        <translation>       netconv --compare [オプション] A B</translation>
    </message>
    <message>
        <source>--compare writes nothing and takes no --%1</source>
        <translation>--compare は何も書き込まないので --%1 は使えません</translation>
    </message>
    <message>
        <source>--compare takes two FILEs, not %1</source>
        <translation>--compare には FILE を 2 つ指定します（%1 ではなく）</translation>
    </message>
    <message>
        <source>--compare reads standard input (-) once only</source>
        <translation>--compare で標準入力 (-) を読めるのは 1 回だけです</translation>
    </message>
    <message>
        <source>--ignore-names goes with --compare</source>
        <translation>--ignore-names は --compare と一緒に使います</translation>
    </message>
    <message>
        <source>Convert as usual, with every message and the JSON, but write no file (the JSON names the files that would have been written).</source>
        <translation>いつもどおり変換し、すべてのメッセージと JSON を出しますが、ファイルは書き込みません（JSON は書き込むはずだったファイルを示します）。</translation>
    </message>
    <message>
        <source>--dry-run writes no file: use --trace - for the trace</source>
        <translation>--dry-run はファイルを書き込みません。トレースには --trace - を使ってください</translation>
    </message>
    <message>
        <source>Read each output back with its format&apos;s reader; a run whose output does not hold the nets written fails and keeps the earlier file.</source>
        <translation>各出力をその形式の読み込みで読み戻します。書いたネットと違う出力の実行は失敗し、前のファイルを残します。</translation>
    </message>
</context>
</TS>
